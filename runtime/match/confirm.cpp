// The two expressions live in static records, zero at start, and are marked
// compiled in the LC_MESSAGES category record; selecting another message
// locale stores a fresh state there, which clears the mark.
#include "runtime/match/confirm.h"
#include "runtime/msg/locale.h"

namespace norv {

namespace {

regex_t expressions[2];  // yes, no

} // namespace

const regex_t *message_expression(int which)
{
    if (which != 0 && which != 1)
        return nullptr;
    if (!(locale_state(LC_MESSAGES) & LOCALE_EXPRESSIONS)) {
        locale_data_hook(LC_MESSAGES);
        regfree(&expressions[0]);
        regfree(&expressions[1]);
        if (regcomp(&expressions[0], posix_locale.yes_expression, REG_EXTENDED)
            || regcomp(&expressions[1], posix_locale.no_expression, REG_EXTENDED)) {
            // Never match against half a program: both go, and the next
            // call tries again.
            regfree(&expressions[0]);
            regfree(&expressions[1]);
            return nullptr;
        }
        locale_mark(LC_MESSAGES, LOCALE_EXPRESSIONS);
    }
    return &expressions[which];
}

int yes_or_no(const char *line)
{
    const regex_t *yes = message_expression(0);
    if (!yes)
        return -1;
    const regex_t *no = message_expression(1);
    if (regexec(yes, line, 0, nullptr, 0) == 0)
        return 1;
    return regexec(no, line, 0, nullptr, 0) == 0 ? 0 : -1;
}

} // namespace norv

// Message lookups and diagnostics in a real process. The first argument
// chooses what to do; the program sets the locale from the environment and
// calls itself "probe", as every utility does.
//   lookup N TEXT          prints msg_lookup(N, TEXT) and a line feed
//   option C               report_warning of "Unknown option" for C
//   error N TEXT ERRNO     errno = ERRNO; report_error(msg_lookup(N, TEXT))
//   missing NAME           opens NAME (which is not there), looks up a
//                          message, and reports the open's failure
//   fatal FORMAT ARG ERRNO errno = ERRNO; report_fatal(FORMAT, ARG)
#include "runtime/msg/catalog.h"
#include "runtime/msg/diag.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/msg/locale.h"
#include "runtime/base/number.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

int number(const char *text) { return (int)strtol(text, nullptr, 10); }

} // namespace

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    utility_name = "probe";
    if (argc < 2)
        return 2;
    const char *action = argv[1];
    if (!strcmp(action, "lookup") && argc == 4) {
        printf("%s\n", msg_lookup(number(argv[2]), argv[3], "E"));
        return 0;
    }
    if (!strcmp(action, "option") && argc == 3) {
        report_warning("241##Unknown option \"-%c\"", argv[2][0]);
        return 2;
    }
    if (!strcmp(action, "error") && argc == 5) {
        errno = number(argv[4]);
        report_error(msg_lookup(number(argv[2]), argv[3], "E"));
        return 1;
    }
    if (!strcmp(action, "missing") && argc == 3) {
        if (open(argv[2], O_RDONLY) >= 0)
            return 3;
        report_error(msg_lookup(1001, "cannot open %s", "E pathname"), argv[2]);
        return 1;
    }
    if (!strcmp(action, "fatal") && argc == 5) {
        errno = number(argv[4]);
        report_fatal(argv[2], argv[3]);
    }
    return 2;
}

} // namespace norv

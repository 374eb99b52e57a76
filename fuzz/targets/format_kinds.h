// The arguments a format takes, as the formatting engine reads its
// conversions: shared by the targets that lay out arguments for a format.
#pragma once

#include <cstring>
#include <vector>

namespace fuzz {

constexpr int SLOTS = 12;

enum Kind { INT, TEXT, COUNT, WIDTH };  // int, string, %n's counter, "*"

// The kinds of the arguments that `f` takes, in order; false when it takes
// more than SLOTS, or when a number of six digits or more would have the
// input spend its time on padding.
inline bool argument_kinds(const char *f, std::vector<Kind> &kinds)
{
    for (size_t i = 0, run = 0; f[i]; ++i)
        if ((run = f[i] >= '0' && f[i] <= '9' ? run + 1 : 0) >= 6)
            return false;
    while (*f) {
        if (*f++ != '%')
            continue;
        for (char c; (c = *f) != 0;) {
            ++f;
            if (c == '*') {
                kinds.push_back(WIDTH);
                continue;
            }
            if (std::strchr("0123456789-+ #lLh.", c))
                continue;
            if (std::strchr("diuoxXpcC", c))
                kinds.push_back(INT);
            else if (c == 's' || c == 'S')
                kinds.push_back(TEXT);
            else if (c == 'n')
                kinds.push_back(COUNT);
            break;
        }
    }
    return kinds.size() <= SLOTS;
}

} // namespace fuzz

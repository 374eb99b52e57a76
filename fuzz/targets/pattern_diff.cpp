// The pattern matcher against the C library's fnmatch on patterns where the
// two rules agree: the characters a b c / . ! - * ? [ ], brackets with "!"
// and ranges, the flags for slashes, leading periods and case. Left out: an
// unterminated bracket (ours fails, fnmatch takes "[" literally), a
// descending range (ours fails the whole match), "[." (a collating symbol
// inside a bracket), and ranges when case is folded (ours folds every
// character of a range, fnmatch only its ends); with leading periods, "*"
// followed by "?" (the C library's fnmatch then takes a period in the middle
// of the name for a leading one: "*??[!]]" does not match "]..").
#include <fnmatch.h>
#include <cstring>

#include "fuzz.h"
#include "runtime/match/pattern.h"

namespace {

// The two rules agree on this pattern.
bool comparable(const std::string &p, bool fold)
{
    if (p.find("[.") != std::string::npos)
        return false;
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '[')
            continue;
        size_t j = i + 1;
        if (j < p.size() && p[j] == '!')
            ++j;
        // The first member may be "]"; a range may start at any member.
        do {
            if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']' &&
                (fold || p[j] > p[j + 2]))
                return false;
            ++j;
        } while (j < p.size() && p[j] != ']');
        if (j >= p.size())
            return false;
        i = j;
    }
    return true;
}

std::string text(fuzz::Input &in, size_t limit)
{
    static const char alphabet[] = "abc/.!-*?[]aB";
    std::string s;
    for (size_t n = in.byte() % (limit + 1); n && in.n; --n)
        s += alphabet[in.byte() % (sizeof alphabet - 1)];
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    uint8_t f = in.byte();
    std::string pattern = text(in, 12), name = text(in, 16);
    if (!comparable(pattern, f & 4) || ((f & 2) && pattern.find("*?") != std::string::npos))
        return 0;
    int ours_flags = norv::PM_START, theirs_flags = 0;
    if (f & 1) {
        ours_flags |= norv::PM_PATHNAME;
        theirs_flags |= FNM_PATHNAME;
    }
    if (f & 2) {
        ours_flags |= norv::PM_PERIOD;
        theirs_flags |= FNM_PERIOD;
    }
    if (f & 4) {
        ours_flags |= norv::PM_CASEFOLD;
        theirs_flags |= FNM_CASEFOLD;
    }
    int ours = norv::match_pattern(pattern.c_str(), name.c_str(), ours_flags);
    int theirs = ::fnmatch(pattern.c_str(), name.c_str(), theirs_flags);
    fuzz::check((ours == norv::PM_MATCH) == (theirs == 0), "differs from fnmatch",
                "\"" + pattern + "\" \"" + name + "\" flags " + std::to_string(f & 7));
    return 0;
}

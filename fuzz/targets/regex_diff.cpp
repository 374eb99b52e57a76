// Extended regular expressions against the C library's regcomp and regexec:
// patterns generated from the input out of letters, ".", brackets, groups,
// "|" and the repetitions * + ? {m} {m,} {m,n}, where the two syntaxes
// agree (no empty group or branch, no repetition of a repetition, no
// back-reference). Both must compile them, agree on whether the subject
// matches and, leftmost-longest, on where the whole match lies.
#include <regex.h>

// The C library's flags are macros that would hide the runtime's names.
constexpr int C_EXTENDED = REG_EXTENDED;
#undef REG_EXTENDED
#undef REG_ICASE
#undef REG_NEWLINE
#undef REG_NOSUB
#undef REG_NOTBOL
#undef REG_NOTEOL

#include "fuzz.h"
#include "runtime/match/regex.h"

namespace {

void alternation(fuzz::Input &in, std::string &p, int depth);

void atom(fuzz::Input &in, std::string &p, int depth)
{
    static const char *const atoms[] = {"a", "b", ".", "[ab]", "[^a]", "[a-b]", "c", "a"};
    uint8_t k = in.byte();
    if (depth < 3 && k % 10 >= 8) {
        p += '(';
        alternation(in, p, depth + 1);
        p += ')';
    } else {
        p += atoms[k % 8];
    }
    switch (in.byte() % 10) {
    case 0: p += '*'; break;
    case 1: p += '+'; break;
    case 2: p += '?'; break;
    case 3: {
        unsigned m = in.byte() % 3, n = m + in.byte() % 3;
        uint8_t form = in.byte() % 3;
        p += '{' + std::to_string(m);
        if (form)
            p += ',';
        if (form == 2)
            p += std::to_string(n);
        p += '}';
        break;
    }
    default: break;
    }
}

void alternation(fuzz::Input &in, std::string &p, int depth)
{
    for (int b = in.byte() % 3; b >= 0; --b) {
        for (int k = in.byte() % 3; k >= 0; --k)
            atom(in, p, depth);
        if (b)
            p += '|';
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    norv::set_regex_step_budget(1L << 20);  // a unit that gives up stays short
    fuzz::Input in{data, size};
    std::string pattern;
    alternation(in, pattern, 0);
    std::string subject;
    for (int n = in.byte() % 13; n; --n)
        subject += "abcab"[in.byte() % 5];

    ::regex_t theirs;
    fuzz::check(::regcomp(&theirs, pattern.c_str(), C_EXTENDED) == 0, "the C library refuses",
                pattern);
    norv::regex_t ours;
    int r = norv::regcomp(&ours, pattern.c_str(), norv::REG_EXTENDED);
    if (r) {
        ::regfree(&theirs);
        fuzz::fail("ours refuses", pattern + " error " + std::to_string(r));
    }
    ::regmatch_t t[1];
    norv::regmatch_t o[1];
    bool t_match = ::regexec(&theirs, subject.c_str(), 1, t, 0) == 0;
    int e = norv::regexec(&ours, subject.c_str(), 1, o, 0);
    ::regfree(&theirs);
    norv::regfree(&ours);
    if (e == norv::REG_ESTACK)
        return 0;
    std::string what = "/" + pattern + "/ on \"" + subject + "\"";
    fuzz::check(t_match == (e == 0), "match differs from the C library", what);
    if (t_match)
        fuzz::check(t[0].rm_so == o[0].rm_so && t[0].rm_eo == o[0].rm_eo,
                    "whole match differs from the C library", what + " C: " +
                    std::to_string(t[0].rm_so) + "-" + std::to_string(t[0].rm_eo) + " ours: " +
                    std::to_string(o[0].rm_so) + "-" + std::to_string(o[0].rm_eo));
    return 0;
}

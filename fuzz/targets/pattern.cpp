// The file-name pattern matcher over a random pattern, name and flag word.
// Every answer is a match or a mismatch; the name escaped character by
// character always matches itself; and a pattern without parentheses gives
// the same answer from the loop for plain patterns as from the backtracking
// matcher (reached by an empty list in front, which changes nothing when
// the pattern has no group or back-reference of its own). A pattern
// compiled once answers as the one call does.
#include "fuzz.h"
#include "runtime/match/pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    int flags = in.byte() & 0x1F;
    std::string pattern = in.piece(), name = in.piece();

    int r = norv::match_pattern(pattern.c_str(), name.c_str(), flags);
    fuzz::check(r == 0 || r == 1, "result out of range", pattern);
    norv::Pattern *compiled = nullptr;
    fuzz::check(norv::pattern_compile(pattern.data(), pattern.size(), flags, &compiled) ==
                        norv::PM_MATCH && compiled,
                "no compiled pattern", pattern);
    fuzz::check(norv::pattern_execute(compiled, name.c_str()) == r,
                "compiled and one call disagree", pattern);
    norv::pattern_free(compiled);

    std::string escaped;
    for (char c : name) {
        if (!(flags & norv::PM_NOESCAPE))
            escaped += '\\';
        else if (c == '*' || c == '?' || c == '[' || c == '(' || c == ')' || c == '\\')
            return 0;  // no way to write it literally
        escaped += c;
    }
    fuzz::check(norv::match_pattern(escaped.c_str(), name.c_str(), flags) == 0,
                "escaped name does not match itself", name);

    if (pattern.size() <= 64 && name.size() <= 64 &&
        pattern.find_first_of("()\\") == std::string::npos)
        fuzz::check(norv::match_pattern(("@()" + pattern).c_str(), name.c_str(), flags) == r,
                    "plain and backtracking matchers disagree", pattern + " / " + name);
    return 0;
}

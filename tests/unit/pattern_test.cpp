#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "runtime/match/glob.h"
#include "runtime/match/pattern.h"
#include "test_env.h"

namespace norv {
namespace {

constexpr int P = PM_PATHNAME, E = PM_NOESCAPE, D = PM_PERIOD, F = PM_CASEFOLD;

// pattern, name, matcher flags, expected result (0 match, 1 no match).
struct Case {
    const char *pattern;
    const char *name;
    int flags;
    int expected;
};

const Case cases[] = {
    {"*.c", "a.c", 0, 0},
    {"*.c", "a.h", 0, 1},
    {"*", "", 0, 0},
    {"?", "", 0, 1},
    {"a?c", "abc", 0, 0},
    {"a*b*c", "aXbYbZc", 0, 0},
    {"a*b*c", "aXbYbZ", 0, 1},
    // case: folded only with the flag
    {"*.TXT", "readme.txt", F, 0},
    {"*.TXT", "readme.txt", 0, 1},
    {"*.TXT", "README.TXT", 0, 0},
    {"\x80*", "\x87x", F, 0},  // code page 437 pair
    // leading period
    {"*", ".x", D, 1},
    {".*", ".x", D, 0},
    {"?x", ".x", D, 1},
    {"[.]x", ".x", D, 1},
    {"*", ".x", 0, 0},
    {"a*", "a.x", D, 0},
    {"*/*", "a/.x", P | D, 1},
    {"*/.*", "a/.x", P | D, 0},
    {"*/*", "a/.x", D, 0},
    // slash rule
    {"*", "a/b", P, 1},
    {"*/*", "a/b", P, 0},
    {"a?b", "a/b", P, 1},
    {"a[/]b", "a/b", P, 1},
    {"*b", "a/b", 0, 0},
    // bracket expressions
    {"[!a]*", "bcd", 0, 0},
    {"[!a]*", "abc", 0, 1},
    {"[!a]*", "Abc", F, 1},
    {"[^a]*", "^x", 0, 0},
    {"[^a]*", "abc", 0, 0},
    {"[^a]*", "b", 0, 1},
    {"[]]", "]", 0, 0},
    {"[!]]", "a", 0, 0},
    {"[!]]", "]", 0, 1},
    {"[-a]", "-", 0, 0},
    {"[a-]", "-", 0, 0},
    {"[a-c]", "b", 0, 0},
    {"[a-c]", "d", 0, 1},
    {"[A-C]", "b", F, 0},
    {"[a-c]", "B", F, 0},
    {"[a-c]", "B", 0, 1},
    {"[c-a]", "b", 0, 1},  // empty range
    {"[a-c-e]", "d", 0, 1},  // a range's end starts no other range:
    {"[a-c-e]", "-", 0, 0},  // "-" and "e" are members
    {"[[:digit:]]x", "5x", 0, 0},
    {"[[:bogus:]a]", "a", 0, 1},
    {"[[:upper:]]", "a", 0, 1},
    {"[[:upper:]]", "a", F, 0},  // classes fold like everything else
    {"[[:lower:]]", "A", F, 0},
    {"[![:alpha:]]", "A", F, 1},
    {"[[=a=]]", "a", 0, 0},
    {"[[=a=]]", "A", F, 0},
    {"[[.a.]-c]", "b", 0, 0},
    {"[a-[.c.]]", "c", 0, 0},
    {"[[:alpha:]-z]", "b", 0, 1},  // a range may not start with a class
    {"[[=a=]-z]", "b", 0, 1},
    {"[[.ab.]]", "a", 0, 1},
    {"[[=[.a.]=]]", "a", 0, 1},  // an equivalence class names one character, not a symbol
    {"[[:alpha]", ":", 0, 0},  // no ":]": the "[" is a member
    {"[[]", "[", 0, 0},
    {"[\\]", "\\", 0, 0},
    {"[ab", "[ab", 0, 1},  // unterminated
    {"a[", "a[", 0, 1},
    // escapes
    {"\\*", "*", 0, 0},
    {"\\*", "a", 0, 1},
    {"a\\", "a", 0, 1},
    {"a\\", "a\\", E, 0},
    {"\\*", "\\x", E, 0},
    // groups and back-references
    {"a(b)c", "abc", 0, 0},
    {"(?)\\1", "aa", 0, 0},
    {"(?)\\1", "ab", 0, 1},
    {"(?)\\1", "aA", F, 0},
    {"(?)\\1", "aA", 0, 1},
    {"(*)-\\1", "ab-ab", 0, 0},
    {"(*)-\\1", "ab-a", 0, 1},
    {"\\1(a)", "1a", 0, 0},  // the group has not matched yet
    {"\\2(a)", "2a", 0, 0},  // there is no group 2
    {"(a|b)", "a|b", 0, 0},  // "|" belongs to lists only
    {"a)b(", "ab", 0, 0},
    {"(()())\\1", "", 0, 0},
    // pattern lists
    {"+(ab|cd).txt", "abcdab.txt", 0, 0},
    {"@(ab|cd).txt", "ab.txt", 0, 0},
    {"@(ab|cd).txt", "abcd.txt", 0, 1},
    {"!(*.txt)", "a.c", 0, 0},
    {"!(*.txt)", "a.txt", 0, 1},
    {"?(a)b", "b", 0, 0},
    {"?(a)b", "ab", 0, 0},
    {"?(a)b", "aab", 0, 1},
    {"*(a)b", "aaab", 0, 0},
    {"+(a)", "", 0, 1},
    {"+(a|)", "", 0, 0},
    {"@(a&?)", "a", 0, 0},
    {"@(a*&*b)", "ab", 0, 0},
    {"@(a*&*b)", "ac", 0, 1},
    {"@(a@(b|c)d)", "acd", 0, 0},
    {"@(a(b|c)d)", "ab|cd", 0, 0},
    {"@(a", "a", 0, 1},  // no closing parenthesis
    {"a@(", "a", 0, 1},
    {"a+b@c!d", "a+b@c!d", 0, 0},
    {"@(x|[y)", "x", 0, 0},
    {"*@(a)", "ba", 0, 0},  // "*" goes on past a list that finds nothing
    {"*@(ab)", "xabab", 0, 0},
    {"@(a|b)\\1", "bb", 0, 0},
    {"@(a|b)\\1", "ab", 0, 1},
    {"+(ab|cd)\\1", "abcdabcd", 0, 0},
    {"@(.x)", ".x", D, 0},
    {"@(*x)", ".x", D, 1},
    {"!(*.txt)", ".profile", D, 1},  // "!(" is a wildcard for the period rule
    {"!(*.txt)", ".profile", 0, 0},
    {"*(.)x", ".x", D, 1},
    {"@(A)", "a", F, 0},
};

TEST(PatternMatch, Table)
{
    for (const Case &c : cases)
        EXPECT_EQ(match_pattern(c.pattern, c.name, c.flags), c.expected)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\" flags " << c.flags;
}

TEST(PatternMatch, DualcaseTurnsFoldingOff)
{
    TestEnvironment env;
    EXPECT_EQ(pattern_match("*.TXT", "readme.txt", 0), 0);
    env.set({"DUALCASE="});
    EXPECT_EQ(pattern_match("*.TXT", "readme.txt", 0), 1);
    EXPECT_EQ(pattern_match("*.TXT", "README.TXT", 0), 0);
}

// Patterns built to blow up a backtracking matcher end within a second,
// with the right answer where one can be had.
TEST(PatternMatch, HostilePatternsEndInBoundedTime)
{
    std::string a255(255, 'a');
    struct Hostile {
        std::string pattern, name;
        int expected;  // -1: either answer, as long as it comes
    } hostile[] = {
        {std::string(10000, '*') + "b", a255, 1},
        {[] { std::string s; for (int i = 0; i < 5000; ++i) s += "*a"; return s; }(), a255, 1},
        {[] { std::string s; for (int i = 0; i < 30; ++i) s += "*(a|aa)"; return s + "b"; }(),
         a255, 1},
        {[] { std::string s; for (int i = 0; i < 1000; ++i) s += "@("; return s + "a" + std::string(1000, ')'); }(),
         "a", 0},
        {"*(a)b", std::string(100000, 'a'), 1},
        {"+(a|b)c", std::string(100000, 'a'), 1},
        {[] { std::string s; for (int i = 0; i < 2000; ++i) s += "*("; return s + "a" + std::string(2000, ')'); }(),
         a255, -1},
        {[] { std::string s; for (int i = 0; i < 9; ++i) s += "(*)"; return s + "\\1\\2\\3\\4\\5\\6\\7\\8\\9b"; }(),
         a255, 1},
        {std::string(30000, '('), a255, 1},
    };
    for (const Hostile &h : hostile) {
        auto t0 = std::chrono::steady_clock::now();
        int r = match_pattern(h.pattern.c_str(), h.name.c_str(), 0);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(s, 1.0) << h.pattern.substr(0, 40);
        if (h.expected >= 0)
            EXPECT_EQ(r, h.expected) << h.pattern.substr(0, 40);
        else
            EXPECT_TRUE(r == 0 || r == 1);
    }
}

} // namespace
} // namespace norv

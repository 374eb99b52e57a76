#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>
#include "runtime/base/heap.h"
#include "runtime/match/regex.h"

namespace norv {
namespace {

// Flags as letters, the way regex_probe takes them: E extended, i ignore
// case, n newline-sensitive, N no submatch, w whole string, b not a line
// start, e not a line end.
void flags_of(const char *letters, int *cflags, int *eflags)
{
    *cflags = *eflags = 0;
    for (const char *f = letters; *f; ++f) {
        switch (*f) {
        case 'E': *cflags |= REG_EXTENDED; break;
        case 'i': *cflags |= REG_ICASE; break;
        case 'n': *cflags |= REG_NEWLINE; break;
        case 'N': *cflags |= REG_NOSUB; break;
        case 'w': *cflags |= REG_WHOLE; break;
        case 'b': *eflags |= REG_NOTBOL; break;
        case 'e': *eflags |= REG_NOTEOL; break;
        }
    }
}

// "C<code>", "NOMATCH", "E<code>", or the slots as "(so,eo)" pairs up to the
// last one that is set, "(?,?)" for an unset one before it.
std::string outcome(const char *letters, const char *pattern, const char *subject)
{
    int cflags, eflags;
    flags_of(letters, &cflags, &eflags);
    regex_t re;
    int r = regcomp(&re, pattern, cflags);
    if (r)
        return "C" + std::to_string(r);
    regmatch_t m[10];
    for (regmatch_t &g : m)
        g = regmatch_t{nullptr, nullptr, -1, -1};
    r = regexec(&re, subject, 10, m, eflags);
    regfree(&re);
    if (r == REG_NOMATCH)
        return "NOMATCH";
    if (r)
        return "E" + std::to_string(r);
    std::string out, pending;
    for (const regmatch_t &g : m) {
        if (g.rm_so < 0) {
            EXPECT_TRUE(g.rm_sp == nullptr && g.rm_ep == nullptr && g.rm_eo == -1);
            pending += "(?,?)";
            continue;
        }
        EXPECT_TRUE(g.rm_sp == subject + g.rm_so && g.rm_ep == subject + g.rm_eo);
        out += pending + "(" + std::to_string(g.rm_so) + "," + std::to_string(g.rm_eo) + ")";
        pending.clear();
    }
    return out;
}

struct Case {
    const char *flags;
    const char *pattern;
    const char *subject;
    const char *expected;
};

// Columns: flags, pattern, subject, expected outcome (see above).
const Case cases[] = {
    // Empty pattern and groups.
    {"", "", "abc", "(0,0)"},
    {"E", "()", "", "C14"},
    // Intervals.
    {"", "a\\{2,3\\}", "aaaa", "(0,3)"},
    {"", "a\\{2,3}", "aaaa", "(0,3)"},
    {"", "a{2}", "a{2}", "(0,4)"},
    {"E", "a{2,}", "aaaaa", "(0,5)"},
    {"E", "xa{0}b", "xab xb", "(4,6)"},
    {"E", "a{256}", "", "C15"},
    {"E", "a{4294967297}", "a", "C15"},
    {"E", "a{3,2}", "", "C15"},
    {"E", "a{,2}", "", "C15"},
    {"E", "a{1x}", "", "C15"},
    {"E", "a{2", "", "C9"},
    {"", "a\\{2\\", "", "C9"},
    // Repetition with nothing to repeat.
    {"E", "*a", "", "C12"},
    {"E", "^*", "", "C12"},
    {"E", "a**", "", "C12"},
    {"", "*a", "*a", "(0,2)"},
    {"", "^*a", "*a", "(0,2)"},
    {"", "\\(*a\\)", "*a", "(0,2)(0,2)"},
    {"", "a**", "", "C12"},
    {"", "\\<*", "", "C12"},
    {"", "\\+a", "", "C12"},
    {"", "\\?a", "?a", "(0,2)"},
    {"", "^\\?a", "", "C12"},
    {"", "a\\+", "baa", "(1,3)"},
    // Literals of one syntax that are operators of the other.
    {"", "a+?|(){}", "a+?|(){}", "(0,8)"},
    {"", "a$b^", "a$b^", "(0,4)"},
    {"", "x\\(^a\\)", "x^a", "(0,3)(1,3)"},
    {"E", "\\(\\+\\?\\{\\|", "(+?{|", "(0,5)"},
    {"E", "a)", "a)", "(0,2)"},
    {"", "a\\)", "", "C8"},
    {"", "\\(a", "", "C8"},
    {"E", "(a", "", "C8"},
    {"", "ab\\", "", "C3"},
    // Brackets.
    {"", "[b-a]", "", "C10"},
    {"", "[[:foo:]]", "", "C13"},
    {"", "[abc", "", "C7"},
    {"", "[[:alpha:]", "", "C7"},
    {"", "[[.a", "", "C7"},
    {"", "[[.ab.]]", "", "C2"},
    {"", "[[..]]", "", "C2"},
    {"", "[[::]]", "", "C2"},
    {"", "[[=ab=]]", "", "C2"},
    {"", "[[:alpha:]-z]", "", "C10"},
    {"", "[a-[:alpha:]]", "", "C10"},
    {"", "[a-[:b]", "", "C10"},  // a class as range end, before its missing ":]"
    {"", "[]a]", "x]", "(1,2)"},
    {"", "[^]a]", "]ab", "(2,3)"},
    {"", "[a-]", "-", "(0,1)"},
    {"", "[--/]", ".", "(0,1)"},
    {"", "[a-c-e]", "xd", "(1,2)"},
    {"", "[[:digit:]x]*", "x7y", "(0,2)"},
    {"", "[[=[.a.]=]]", "ba", "(1,2)"},
    {"", "[[.a.]-c]", "xb", "(1,2)"},
    {"E", "[^a]", "a\n", "(1,2)"},
    // Case folding, also for the letters of code page 437.
    {"i", "abc", "xABC", "(1,4)"},
    {"Ei", "[a-c]+", "xBa", "(1,3)"},
    {"i", "[^a]", "Ab", "(1,2)"},
    {"i", "\x87", "\x80", "(0,1)"},
    {"i", "[\x9a]", "\x81", "(0,1)"},
    // Back-references compare exactly, also when ignoring case.
    {"", "\\(a\\)\\1", "aa", "(0,2)(0,1)"},
    {"i", "\\(a\\)\\1", "aA", "NOMATCH"},
    {"i", "\\(a\\)\\1", "xAA", "(1,3)(1,2)"},
    {"", "\\(a\\1\\)", "", "C6"},
    {"E", "(a)|b\\1", "b", "NOMATCH"},
    // Leftmost, then longest; the first of equal length decides the groups.
    {"E", "(a|ab)(c|bcd)", "abcd", "(0,4)(0,1)(1,4)"},
    {"E", "(a|ab)(bc|c)", "abc", "(0,3)(0,1)(1,3)"},
    {"E", "(a{2,3}){2}", "aaaa", "(0,4)(2,4)"},
    {"E", "((a)|b)*", "ab", "(0,2)(1,2)"},
    // Empty iterations: allowed below the minimum, refused above it.
    {"E", "(a*)*", "b", "(0,0)"},
    {"E", "(a*)+", "b", "(0,0)(0,0)"},
    {"E", "(a*){2}", "b", "(0,0)(0,0)"},
    // Anchors, newlines and the execution flags.
    {"b", "^a", "a", "NOMATCH"},
    {"e", "a$", "a", "NOMATCH"},
    {"nb", "^a", "x\na", "(2,3)"},
    {"n", "a$", "a\nb", "(0,1)"},
    {"n", "a.b", "a\nb", "NOMATCH"},
    {"n", "a[^x]b", "a\nb", "NOMATCH"},
    {"E", "x|^a", "ba", "NOMATCH"},
    {"E", "b$|a", "bab", "(1,2)"},
    // The whole-string flag.
    {"w", "ab", "abc", "NOMATCH"},
    {"w", "b", "ab", "NOMATCH"},
    // Word boundaries.
    {"", "\\<ab\\>", "xab abc ab", "(8,10)"},
    {"b", "\\<a", "a", "NOMATCH"},
    {"", "b\\>", "ab", "(1,2)"},
    // No submatch reporting: the first match, records left alone.
    {"EN", "(a|ab)(c|bcd)", "abcd", ""},
};

TEST(Regex, Table)
{
    for (const Case &c : cases)
        EXPECT_EQ(outcome(c.flags, c.pattern, c.subject), c.expected)
            << "flags " << c.flags << " pattern " << c.pattern << " subject " << c.subject;
}

// Only the records wanted are written. With ten or more, the caller's
// array holds the groups while matching; groups beyond the working slots
// are never recorded, saved, restored or cleared.
TEST(Regex, RecordsAndWorkingSlots)
{
    regex_t re;
    ASSERT_EQ(regcomp(&re, "(a)(b)(c)(d)(e)(f)(g)(h)(i)((x)|y)*", REG_EXTENDED), 0);
    EXPECT_EQ(re.re_nsub, 11u);
    EXPECT_EQ(regexec(&re, nullptr, 0, nullptr, 0), REG_INVARG);
    EXPECT_EQ(regexec(&re, "abcdefghixy", 1, nullptr, 0), REG_INVARG);
    EXPECT_EQ(regexec(&re, "abcdefghixy", 0, nullptr, 0), 0);
    const char *subject = "abcdefghixyx";
    for (size_t wanted : {3, 10, 12}) {
        regmatch_t m[13];
        for (regmatch_t &g : m)
            g = regmatch_t{nullptr, nullptr, 99, 99};
        ASSERT_EQ(regexec(&re, subject, wanted, m, 0), 0);
        EXPECT_EQ(m[0].rm_eo, 12);
        EXPECT_EQ(m[2].rm_so, 1);
        EXPECT_EQ(m[wanted].rm_so, 99) << wanted;
        if (wanted == 12) {
            EXPECT_EQ(m[10].rm_so, 11);
            EXPECT_EQ(m[11].rm_so, 11);
        }
    }
    regfree(&re);
    ASSERT_EQ(regcomp(&re, "(b)", REG_EXTENDED | REG_NOSUB), 0);
    EXPECT_EQ(regexec(&re, "ab", 1, nullptr, 0), 0);
    regfree(&re);
}

// The fixed stack and the empty-iteration records run out with an error.
TEST(Regex, BacktrackingSpaceIsBounded)
{
    regex_t re;
    ASSERT_EQ(regcomp(&re, "a*", 0), 0);
    regmatch_t m[1];
    ASSERT_EQ(regexec(&re, std::string(4000, 'a').c_str(), 1, m, 0), 0);
    EXPECT_EQ(m[0].rm_eo, 4000);
    EXPECT_EQ(regexec(&re, std::string(5000, 'a').c_str(), 1, m, 0), REG_ESTACK);
    regfree(&re);
    // Below the minimum an iteration pushes no exit: the records run out first.
    ASSERT_EQ(regcomp(&re, "(a{100}){50}", REG_EXTENDED), 0);
    EXPECT_EQ(regexec(&re, std::string(5000, 'a').c_str(), 0, nullptr, 0), REG_ESTACK);
    EXPECT_EQ(regexec(&re, std::string(3000, 'a').c_str(), 0, nullptr, 0), REG_NOMATCH);
    regfree(&re);
}

// Backtracking that grows exponentially with the subject gives up in time.
TEST(Regex, BacktrackingTimeIsBounded)
{
    regex_t re;
    ASSERT_EQ(regcomp(&re, "(a|aa)*c", REG_EXTENDED), 0);
    regmatch_t m[1];
    EXPECT_EQ(regexec(&re, std::string(64, 'a').c_str(), 1, m, 0), REG_ESTACK);
    EXPECT_EQ(regexec(&re, (std::string(20, 'a') + "c").c_str(), 1, m, 0), 0);
    regfree(&re);
}

TEST(Regex, NestingDepthIsBounded)
{
    regex_t re;
    std::string deep = std::string(REGEX_MAX_DEPTH, '(') + "a" + std::string(REGEX_MAX_DEPTH, ')');
    ASSERT_EQ(regcomp(&re, deep.c_str(), REG_EXTENDED), 0);
    regmatch_t m[10];
    ASSERT_EQ(regexec(&re, "xa", 10, m, 0), 0);
    EXPECT_EQ(m[9].rm_so, 1);
    regfree(&re);
    EXPECT_EQ(regcomp(&re, ("(" + deep + ")").c_str(), REG_EXTENDED), REG_ESPACE);
    EXPECT_EQ(regcomp(&re, std::string(10000, '(').c_str(), REG_EXTENDED), REG_ESPACE);
    std::string basic;
    for (int i = 0; i < 10000; ++i)
        basic += "\\(";
    EXPECT_EQ(regcomp(&re, basic.c_str(), 0), REG_ESPACE);
}

int allocations_left;
void *failing_allocator(size_t n) { return allocations_left-- > 0 ? malloc(n) : nullptr; }

// A failed compilation leaves the record empty, so regfree and compiling
// the same record again are safe. Memory running out at any allocation
// gives REG_ESPACE.
TEST(Regex, FailedCompilationLeavesTheRecordEmpty)
{
    const regex_t zero{};
    regex_t re{};
    regfree(&re);
    std::string late;  // fails after many blocks, sets and strings
    for (int i = 0; i < 50; ++i)
        late += "(x[abc]yz)*";
    late += "[z-a]";
    std::memset(&re, 0x5A, sizeof re);
    EXPECT_EQ(regcomp(&re, late.c_str(), REG_EXTENDED), REG_ERANGE);
    EXPECT_EQ(std::memcmp(&re, &zero, sizeof re), 0);
    regfree(&re);

    auto previous = set_regex_allocator(failing_allocator);
    int n = 0;
    for (;; ++n) {
        allocations_left = n;
        int r = regcomp(&re, "(abc|[de])+x*\\1", REG_EXTENDED);
        if (r == 0)
            break;
        EXPECT_EQ(r, REG_ESPACE) << n;
        EXPECT_EQ(std::memcmp(&re, &zero, sizeof re), 0) << n;
        regfree(&re);
    }
    set_regex_allocator(previous);
    EXPECT_GT(n, 5);
    EXPECT_EQ(regexec(&re, "abcdabc", 0, nullptr, 0), REG_NOMATCH);
    EXPECT_EQ(regexec(&re, "abcabc", 0, nullptr, 0), 0);
    regfree(&re);
    EXPECT_EQ(std::memcmp(&re, &zero, sizeof re), 0);
}

// ---- nested counted groups against an oracle ----------------------------------
//
// The oracle computes, for a pattern tree, the set of positions where a
// match starting at a given position can end, by plain set arithmetic; it
// knows nothing of stacks, counters or the order of choices.

struct Tree {
    enum { CHAR, SEQ, ALT, REP } kind;
    char c = 0;
    int min = 0, max = 0;  // max -1: unbounded
    std::vector<Tree> kids;
};

using Ends = std::set<int>;

Ends ends(const Tree &t, const std::string &s, const Ends &from)
{
    Ends out;
    switch (t.kind) {
    case Tree::CHAR:
        for (int p : from)
            if (p < (int)s.size() && s[p] == t.c)
                out.insert(p + 1);
        return out;
    case Tree::SEQ:
        out = from;
        for (const Tree &k : t.kids)
            out = ends(k, s, out);
        return out;
    case Tree::ALT:
        for (const Tree &k : t.kids) {
            Ends e = ends(k, s, from);
            out.insert(e.begin(), e.end());
        }
        return out;
    case Tree::REP: {
        Ends cur = from;
        for (int i = 0; i < t.min; ++i)
            cur = ends(t.kids[0], s, cur);
        out = cur;
        Ends frontier = cur;
        for (int i = t.min; (t.max < 0 || i < t.max) && !frontier.empty(); ++i) {
            Ends next = ends(t.kids[0], s, frontier);
            frontier.clear();
            for (int p : next)
                if (out.insert(p).second || t.max >= 0)
                    frontier.insert(p);
        }
        return out;
    }
    }
    return out;
}

// A random tree and its extended pattern: letters a and b, groups with
// alternatives, and atoms repeated by small intervals.
std::string generate(std::mt19937 &rng, int depth, Tree &t)
{
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::string text;
    Tree atom;
    if (depth == 0 || pick(3) == 0) {
        atom.kind = Tree::CHAR;
        atom.c = "ab"[pick(2)];
        text = std::string(1, atom.c);
    } else {
        atom.kind = Tree::ALT;
        int alternatives = 1 + pick(2);
        text = "(";
        for (int a = 0; a < alternatives; ++a) {
            Tree seq;
            seq.kind = Tree::SEQ;
            int length = 1 + pick(2);
            for (int i = 0; i < length; ++i) {
                seq.kids.emplace_back();
                text += generate(rng, depth - 1, seq.kids.back());
            }
            atom.kids.push_back(seq);
            text += a + 1 < alternatives ? "|" : ")";
        }
    }
    if (pick(3) == 0) {
        t = atom;
        return text;
    }
    t.kind = Tree::REP;
    t.min = pick(3);
    // Unbounded only on letters: nested unbounded loops backtrack
    // exponentially, which would only make the test slow.
    t.max = atom.kind == Tree::CHAR && pick(3) == 0 ? -1 : t.min + pick(3);
    t.kids = {atom};
    if (t.max < 0)
        text += "{" + std::to_string(t.min) + ",}";
    else
        text += "{" + std::to_string(t.min) + "," + std::to_string(t.max) + "}";
    return text;
}

std::string span(int from, int to)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d-%d", from, to);
    return text;
}

TEST(Regex, NestedCountedGroupsAgreeWithTheOracle)
{
    std::vector<std::string> subjects{""};
    for (size_t i = 0; subjects[i].size() < 6; ++i)
        for (char c : {'a', 'b'})
            subjects.push_back(subjects[i] + c);

    std::mt19937 rng(12);
    int compared = 0;
    for (int round = 0; round < 200; ++round) {
        Tree t;
        std::string pattern = generate(rng, 3, t);
        regex_t first, whole;
        ASSERT_EQ(regcomp(&first, pattern.c_str(), REG_EXTENDED), 0) << pattern;
        ASSERT_EQ(regcomp(&whole, pattern.c_str(), REG_EXTENDED | REG_WHOLE | REG_NOSUB), 0);
        for (const std::string &s : subjects) {
            std::string want = "NOMATCH";
            for (int start = 0; start <= (int)s.size(); ++start) {
                Ends e = ends(t, s, {start});
                if (!e.empty()) {
                    want = span(start, *e.rbegin());
                    break;
                }
            }
            regmatch_t m[1];
            int r = regexec(&first, s.c_str(), 1, m, 0);
            std::string got = r == 0 ? span(m[0].rm_so, m[0].rm_eo)
                              : r == REG_NOMATCH ? "NOMATCH" : "E";
            EXPECT_EQ(got, want) << pattern << " against \"" << s << "\"";
            bool whole_wanted = ends(t, s, {0}).count((int)s.size()) != 0;
            EXPECT_EQ(regexec(&whole, s.c_str(), 0, nullptr, 0) == 0, whole_wanted)
                << pattern << " whole of \"" << s << "\"";
            ++compared;
        }
        regfree(&first);
        regfree(&whole);
        if (HasFailure())
            break;
    }
    EXPECT_EQ(compared, 200 * 127);
}

} // namespace
} // namespace norv

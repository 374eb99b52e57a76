/*
 * Tests split_command_line, which splits a command line into words. Each word is written into a
 * caller's scratch buffer and handed to a sink callback together with its count of unquoted
 * wildcard characters. A nonzero return from the sink stops the split and becomes its result. The
 * cases cover joining quoted pieces, backslash escapes, blanks, unclosed quotes, wildcard
 * counting, long lines and stopping early.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/start/argv.h"

namespace {

// One word as the sink receives it: its text and the splitter's count of wildcards outside quotes.
struct Word {
    std::string text;
    int wildcards;
    bool operator==(const Word &o) const { return text == o.text && wildcards == o.wildcards; }
};

// The scratch is one byte longer than the line and filled with 0x7f rather than zeros, so each
// word's end must come from the splitter, not from the buffer's initial contents. The sink copies
// each word and returns 0 to keep the split going.
std::vector<Word> split(const std::string &line)
{
    std::vector<Word> words;
    std::string scratch(line.size() + 1, '\x7f');
    norv::split_command_line(line.c_str(), scratch.data(), [](void *ctx, const char *w, int n) {
        static_cast<std::vector<Word> *>(ctx)->push_back({w, n});
        return 0;
    }, &words);
    return words;
}

std::vector<std::string> texts(const std::string &line)
{
    std::vector<std::string> out;
    for (auto &w : split(line))
        out.push_back(w.text);
    return out;
}

using V = std::vector<std::string>;

TEST(SplitCommandLine, QuotesJoinPiecesAndEmptyQuotesMakeAWord)
{
    // Tracing a"b c"d: a, then the quoted "b c", then d are joined into the one word "ab cd". An
    // empty "" pair still produces a word.
    EXPECT_EQ(texts("prog a\"b c\"d 'x y' \"\""), (V{"prog", "ab cd", "x y", ""}));
}

TEST(SplitCommandLine, BackslashQuoteOnlyInsideDoubleQuotes)
{
    EXPECT_EQ(texts("p \"say \\\"hi\\\"\""), (V{"p", "say \"hi\""}));
    // Outside double quotes the backslash is stored and the quote opens.
    EXPECT_EQ(texts("p a\\\"b"), (V{"p", "a\\b"}));
    EXPECT_EQ(texts("p a\\\"b c"), (V{"p", "a\\b c"}));
    // Inside single quotes a backslash and a double quote are ordinary.
    EXPECT_EQ(texts("p 'a\\\"b'"), (V{"p", "a\\\"b"}));
    // A backslash not before a quote stays inside double quotes.
    EXPECT_EQ(texts("p \"a\\b\""), (V{"p", "a\\b"}));
}

TEST(SplitCommandLine, BlanksSeparateAndOpenQuotesRunToTheEnd)
{
    EXPECT_EQ(texts("  \tprog\t\ta   b  "), (V{"prog", "a", "b"}));
    EXPECT_EQ(texts("p 'open quote  here"), (V{"p", "open quote  here"}));
    EXPECT_EQ(texts("p \"x"), (V{"p", "x"}));
    EXPECT_EQ(texts(""), V{});
    EXPECT_EQ(texts("   "), V{});
    // Two empty quote pairs back to back join into a single empty word.
    EXPECT_EQ(texts("\"\"\"\""), V{""});
}

TEST(SplitCommandLine, CountsOnlyUnquotedWildcards)
{
    // Only characters outside quotes are counted: '*'.c gives 0, "*".c* gives 1 for the trailing
    // star, and a?[b] gives 2.
    auto w = split("p *.c \"*.c\" '*'.c \"*\".c* a?[b]");
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[1], (Word{"*.c", 1}));
    EXPECT_EQ(w[2], (Word{"*.c", 0}));
    EXPECT_EQ(w[3], (Word{"*.c", 0}));
    EXPECT_EQ(w[4], (Word{"*.c*", 1}));
    EXPECT_EQ(w[5], (Word{"a?[b]", 2}));
}

TEST(SplitCommandLine, LongLineWithManyWords)
{
    // The result has 5002 words: "prog", w0 to w4999 and the unclosed quoted run of 8000 q's.
    // Index 4999 holds w4998 because index 0 is "prog".
    std::string line = "prog";
    for (int i = 0; i < 5000; ++i)
        line += " w" + std::to_string(i);
    line += std::string(" \"") + std::string(8000, 'q');
    auto w = texts(line);
    ASSERT_EQ(w.size(), 5002u);
    EXPECT_EQ(w[4999], "w4998");
    EXPECT_EQ(w.back(), std::string(8000, 'q'));
}

TEST(SplitCommandLine, SinkCanStopTheSplit)
{
    // The sink returns 7 on its second word. The split then stops before "c" and returns that 7.
    int seen = 0;
    std::string scratch(16, 0);
    int r = norv::split_command_line("a b c", scratch.data(), [](void *ctx, const char *, int) {
        return ++*static_cast<int *>(ctx) == 2 ? 7 : 0;
    }, &seen);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(seen, 2);
}

} // namespace

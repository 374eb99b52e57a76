/*
 * Tests the message-catalog generator. parse_source turns message source text into Sets, a map
 * from set number to message number to text. write_catalog lays Sets out as a binary image, and
 * read_catalog merges an image back into Sets. Table cases check what accepted sources give and
 * which line and message each rejected source reports, and layout tests check the exact bytes of
 * small images. Round trips from fixed seeds check that random source and image both give back the
 * generated sets, and that random garbage fails by naming a line that exists.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <random>
#include <string>
#include "gencat_lib.h"
#include "runtime/msg/catalog.h"
#include "runtime/msg/catread.h"

namespace norv {
namespace {

using gencat::Sets;

// A source paired with the Sets it must parse to; messages before any $set land in set 1, as the
// first rows show.
struct Good {
    const char *source;
    Sets expected;
};

// source, the sets it gives
const Good good[] = {
    {"1 hello\n2 world\n", {{1, {{1, "hello"}, {2, "world"}}}}},
    {"1 one\n$set 3\n1 three one\n", {{1, {{1, "one"}}}, {3, {{1, "three one"}}}}},
    {"$ a comment\n$\n\n   \n$\tcomment\n7 x", {{1, {{7, "x"}}}}},              // no final LF
    {"1 a\r\n2 b\r\n", {{1, {{1, "a"}, {2, "b"}}}}},                           // CR LF lines
    {"1 \\n\\t\\v\\b\\r\\f\\\\\\\"\\'\n", {{1, {{1, "\n\t\v\b\r\f\\\"'"}}}}},
    {"1 \\101\\0102\\7x\n", {{1, {{1, "A\0102\7x"}}}}},                        // octal, three digits at most
    {"1 abc\\\ndef\n2 g\\\r\nh\n", {{1, {{1, "abcdef"}, {2, "gh"}}}}},         // continued lines
    {"1  two blanks\n2\tz\n", {{1, {{1, " two blanks"}, {2, "z"}}}}},         // one separator only
    {"1 x\n1\n2 \n", {{1, {{2, ""}}}}},                                       // delete; empty text
    {"$set 2\n1 a\n$set 3\n1 b\n$delset 2 gone\n", {{3, {{1, "b"}}}}},
    {"$quote \"\n1 \"quoted \\\"text\\\"\"  \n2 \"\"\n3 plain \"q\"\n",
     {{1, {{1, "quoted \"text\""}, {2, ""}, {3, "plain \"q\""}}}}},
    {"$quote '\n1 'a\\\nb'\n$quote\n2 'c'\n", {{1, {{1, "ab"}, {2, "'c'"}}}}},
    {"0 zero\n2147483647 max\n", {{1, {{0, "zero"}, {2147483647, "max"}}}}},
    {"$set 5 comment after the number\n1 x\n", {{5, {{1, "x"}}}}},
    {"1 % and \\% stay\n", {{1, {{1, "% and % stay"}}}}},
};

TEST(GencatSource, ParsesTheMessageSourceFormat)
{
    for (const Good &g : good) {
        Sets sets;
        gencat::SourceError e;
        // On failure parse_source fills e with the line and message, printed here so a refused
        // case shows why.
        EXPECT_TRUE(gencat::parse_source(g.source, sets, e)) << g.source << ": " << e.message;
        // A set emptied by deletions is still listed; compare the messages.
        for (auto it = sets.begin(); it != sets.end();)
            it = it->second.empty() ? sets.erase(it) : std::next(it);
        EXPECT_EQ(sets, g.expected) << g.source;
    }
}

// The source is a std::string so the last row can hold an embedded NUL byte, which a const char *
// literal would cut short.
struct Bad {
    std::string source;
    int line;
    const char *message;
};

// source, line reported, message
const Bad bad[] = {
    {"1 a\nhello\n", 2, "a line must begin with a message number or \"$\""},
    {"$bogus 1\n", 1, "unknown directive \"$bogus\""},
    {"\n\n$set\n", 3, "$set needs a set number"},
    {"$set x\n", 1, "missing set number"},
    {"$set 0\n", 1, "set number must be 1 or more"},
    {"$set 4x\n", 1, "bad number in $set"},
    {"$delset 99999999999\n", 1, "set number too large"},
    {"12abc\n", 1, "a blank must follow the message number"},
    {"2147483648 x\n", 1, "message number too large"},
    {"1 a\\0b\n", 1, "a message text cannot hold \\0"},
    {"1 a\\400\n", 1, "octal escape above \\377"},
    {"$quote \"\n1 \"a\" b\n", 2, "text after the closing quote"},
    {"$quote \"\n\n1 \"abc\\\ndef\n", 3, "missing closing quote"},
    {"$quote ab\n", 1, "$quote takes one character"},
    {"1 abc\\", 1, "backslash at the end of the source"},
    {std::string("1 a\0b\n", 6), 1, "a message text cannot hold a NUL byte"},
};

TEST(GencatSource, FaultsNameTheirLine)
{
    for (const Bad &b : bad) {
        Sets sets;
        gencat::SourceError e;
        EXPECT_FALSE(gencat::parse_source(b.source, sets, e)) << b.source;
        EXPECT_EQ(e.line, b.line) << b.source;
        EXPECT_EQ(e.message, b.message) << b.source;
    }
}

TEST(GencatSource, TextLengthLimitMatchesTheReader)
{
    Sets sets;
    gencat::SourceError e;
    // CATALOG_TEXT_MAX - 1 bytes of text are accepted, so a text reaching CATALOG_TEXT_MAX bytes
    // is the first one refused.
    std::string fits = std::string("1 ") + std::string(CATALOG_TEXT_MAX - 1, 'x') + "\n";
    EXPECT_TRUE(gencat::parse_source(fits, sets, e));
    std::string over = std::string("\n1 ") + std::string(CATALOG_TEXT_MAX - 100, 'x') + "\\\n" +
                       std::string(100, 'y') + "\n";
    EXPECT_FALSE(gencat::parse_source(over, sets, e));
    EXPECT_EQ(e.line, 2);
    EXPECT_EQ(e.message, "message text longer than 2047 bytes");
}

// Reads a 32-bit word at a byte offset with the reader's own catalog_word, so the expected values
// do not depend on a byte order written into the test.
uint32_t word(const std::string &s, size_t at) { return norv::catalog_word(s.data() + at); }

TEST(GencatWriter, LayoutOfASmallCatalog)
{
    std::string error;
    // Sets and messages are given out of number order, plus an empty set 5, to show that the
    // writer orders both by number and drops empty sets.
    Sets sets = {{2, {{7, "b"}}}, {1, {{3, "cc"}, {1, "a"}}}, {5, {}}};
    std::string image = gencat::write_catalog(sets, error);
    ASSERT_EQ(error, "");
    // The image starts with the 9-byte "<gencat>\0" tag, then each text with its NUL, set by set:
    // "a" at offset 9, "cc" at 11, "b" at 14, ending at 16.
    std::string expected("<gencat>\0" "a\0cc\0b\0", 9 + 7);
    ASSERT_EQ(image.substr(0, expected.size()), expected);
    // Set 1's index (1 -> 9, 3 -> 11), then set 2's (7 -> 14), then the
    // set index and the trailer; the empty set 5 is left out.
    const uint32_t words[] = {1, 9, 3, 11, 7, 14, 1, 16, 2, 32, 3, 40};
    // Twelve words of 4 bytes follow the 16 bytes, 64 in all. Set 1's index holds two pairs at 16,
    // set 2's one pair at 32, and the set index pairs (1, 16) and (2, 32) point at them. The
    // trailer's 3 equals the three messages, and its 40 is the set index offset, 16 + 16 + 8.
    ASSERT_EQ(image.size(), expected.size() + sizeof words / sizeof *words * 4);
    for (size_t i = 0; i < sizeof words / sizeof *words; ++i)
        EXPECT_EQ(word(image, 16 + 4 * i), words[i]) << i;

    Sets back;
    ASSERT_TRUE(gencat::read_catalog(image, back));
    // read_catalog only gives back sets that the image holds, and the writer left out set 5.
    sets.erase(5);
    EXPECT_EQ(back, sets);
}

TEST(GencatWriter, SetLimitAndEmptyCatalog)
{
    std::string error;
    Sets sets;
    // CATALOG_MAX_SETS sets of one message each is the most the writer takes and still gives a
    // non-empty image.
    for (int s = 1; s <= CATALOG_MAX_SETS; ++s)
        sets[s][1] = "x";
    EXPECT_NE(gencat::write_catalog(sets, error), "");
    // One more set, numbered 1000, makes write_catalog return an empty image and explain why in
    // error.
    sets[1000][1] = "one too many";
    EXPECT_EQ(gencat::write_catalog(sets, error), "");
    EXPECT_EQ(error, "too many sets (a catalog holds at most 255)");

    error.clear();
    // Empty Sets still give 17 bytes: the tag, then a trailer of 0 and offset 9, since no texts or
    // indexes come between.
    std::string empty = gencat::write_catalog({}, error);
    EXPECT_EQ(empty, std::string("<gencat>\0\0\0\0\0\x09\0\0\0", 17));
    Sets back;
    EXPECT_TRUE(gencat::read_catalog(empty, back));
    EXPECT_TRUE(back.empty());
}

TEST(GencatReader, MergesIntoWhatIsThereAndRefusesDamage)
{
    std::string error;
    // Messages from the image replace same-numbered ones ("new" becomes "old"), message 2 is
    // added, and set 4, absent from the image, stays.
    std::string image = gencat::write_catalog({{1, {{1, "old"}, {2, "kept"}}}}, error);
    Sets sets = {{1, {{1, "new"}}}, {4, {{1, "four"}}}};
    Sets merged = sets;
    ASSERT_TRUE(gencat::read_catalog(image, merged));
    EXPECT_EQ(merged, (Sets{{1, {{1, "old"}, {2, "kept"}}}, {4, {{1, "four"}}}}));

    // A damaged image must both fail and leave the target sets exactly as they were.
    auto refuses = [&](std::string damaged) {
        Sets s = sets;
        return !gencat::read_catalog(damaged, s) && s == sets;  // nothing half-merged
    };
    EXPECT_TRUE(refuses(""));
    // The 16 bytes hold the tag and texts but no index or trailer.
    EXPECT_TRUE(refuses(image.substr(0, 16)));
    EXPECT_TRUE(refuses(std::string("<gencaT>") + image.substr(8)));
    std::string bad = image;
    bad[bad.size() - 4] = 1;            // S inside the header
    EXPECT_TRUE(refuses(bad));
    bad = image;
    bad[9 + 3] = 'x';                   // "old" loses its NUL: runs into "kept"
    Sets s;
    // This damage is accepted: the reader takes text up to the next NUL, so message 1 runs on into
    // "kept".
    EXPECT_TRUE(gencat::read_catalog(bad, s));
    EXPECT_EQ(s[1][1], "oldxkept");
    bad = image;
    // Counting back from the end, the trailer takes 8 bytes, the one set index pair 8, and the two
    // message pairs 16, so this byte is message 1's number; 5 puts it above message 2's number.
    bad[image.size() - 8 - 8 - 16] = 5;  // first message number above the second
    EXPECT_TRUE(refuses(bad));
}

// Writes a text as a source line would hold it: escapes for the characters
// that need them, long texts split over continued lines.
std::string encode(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = (unsigned char)text[i];
        // A continuation every 50 characters exercises joined lines, which parse back without the
        // break.
        if (i && i % 50 == 0)
            out += "\\\n";
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default:
            // Control and non-ASCII bytes are written as three octal digits, so a digit that
            // follows cannot be read into the escape, since at most three are taken.
            if (c < 32 || c >= 127) {
                char oct[8];
                std::snprintf(oct, sizeof oct, "\\%03o", c);
                out += oct;
            } else {
                out += (char)c;
            }
        }
    }
    return out;
}

// Random catalogs from a fixed seed: the source written for them parses
// back to the same sets, and the catalog written for them reads back the
// same.
TEST(GencatRoundTrip, SourceAndCatalogGiveBackTheSets)
{
    std::mt19937 rng(42);
    for (int round = 0; round < 200; ++round) {
        Sets sets;
        std::string source;
        // Up to 6 sets numbered 1 to 300, each with up to 29 messages numbered 0 to 4999. Text
        // bytes run from 1 to 255, since a NUL is refused.
        int set_count = 1 + (int)(rng() % 6);
        for (int k = 0; k < set_count; ++k) {
            int32_t set = 1 + (int32_t)(rng() % 300);
            source += "$set " + std::to_string(set) + " comment\n";
            for (int m = (int)(rng() % 30); m > 0; --m) {
                int32_t number = (int32_t)(rng() % 5000);
                std::string text;
                for (int len = (int)(rng() % 120); len > 0; --len)
                    text += (char)(1 + rng() % 255);
                // A repeated set or message number overwrites, as a later source line replaces an
                // earlier one.
                sets[set][number] = text;
                // LF and CR LF line ends are mixed at random.
                source += std::to_string(number) + " " + encode(text) + (rng() % 2 ? "\r\n" : "\n");
            }
        }
        Sets parsed;
        gencat::SourceError e;
        ASSERT_TRUE(gencat::parse_source(source, parsed, e)) << e.line << ": " << e.message;
        // Compared without dropping empty sets: a $set with no messages after it must leave no
        // entry, because sets only gains a set when a message is stored.
        EXPECT_EQ(parsed, sets);

        std::string error;
        std::string image = gencat::write_catalog(sets, error);
        ASSERT_EQ(error, "");
        Sets back;
        ASSERT_TRUE(gencat::read_catalog(image, back));
        for (auto it = sets.begin(); it != sets.end();)
            it = it->second.empty() ? sets.erase(it) : std::next(it);
        EXPECT_EQ(back, sets);
    }
}

// Random bytes as a source: the parser either accepts them or names a line
// that exists; it never runs off the text.
TEST(GencatRoundTrip, GarbageSourcesEndCleanly)
{
    std::mt19937 rng(7);
    // The alphabet favours bytes the parser reacts to: digits, "$", escapes, quotes, line ends and
    // the letters of the directives.
    const char alphabet[] = "0123456789 $\\\"\n\rsetquodlx\t";
    for (int round = 0; round < 3000; ++round) {
        std::string source;
        for (int len = (int)(rng() % 80); len > 0; --len)
            source += rng() % 8 ? alphabet[rng() % (sizeof alphabet - 1)] : (char)rng();
        Sets sets;
        gencat::SourceError e;
        if (!gencat::parse_source(source, sets, e)) {
            // Lines are the LF count plus one, so a last line without an LF still counts.
            int lines = 1;
            for (char c : source)
                lines += c == '\n';
            EXPECT_GE(e.line, 1);
            EXPECT_LE(e.line, lines) << source;
            EXPECT_FALSE(e.message.empty());
        }
    }
}

} // namespace
} // namespace norv

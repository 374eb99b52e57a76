// The catalog compiler run as a program: the bytes it writes, merging into
// an existing catalog, and faults that must leave no catalog (old or
// half-written) behind them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "harness.h"

namespace {

// A workspace bound to the program name "gencat", so each run here starts that program with the
// given operands.
struct Gencat : harness::Workspace {
    Gencat() : Workspace("gencat") {}
};


// Packs each value as four bytes, least significant first; words({1}) yields "\x01\0\0\0" and
// words({1, 9}) yields eight bytes.
std::string words(std::initializer_list<uint32_t> list)
{
    std::string s;
    for (uint32_t w : list)
        for (int i = 0; i < 4; ++i)
            s += (char)(w >> (8 * i));
    return s;
}

// "1 a\n$set 2\n5 bc\n" compiled: texts, set 1's index, set 2's index, the
// set index at 32, trailer (2 messages, S = 32).
const std::string SMALL_SOURCE = "1 a\n$set 2\n5 bc\n";
std::string small_catalog()
{
    // The length is passed because the literal holds NULs: 8 characters and a NUL, "a" and a NUL,
    // "bc" and a NUL make 14, which a plain char-pointer constructor would cut at the first NUL.
    std::string image("<gencat>\0a\0bc\0", 14);
    image += words({1, 9, 5, 11, 1, 14, 2, 22, 2, 30});
    return image;
}

TEST(GencatE2e, UsageWithoutEnoughOperands)
{
    Gencat g;
    // Each word list lacks an operand: no catalog, no source after the catalog, or only the
    // default source after -c; all three give the same two-line usage and status 2.
    for (const char *w : {"", "only.cat", "-c C.msg"}) {
        harness::Result r = g.run(w);
        EXPECT_EQ(r.err, "Usage: gencat catalog-file source-file ...\r\n"
                         "       gencat -c default-source translation-source ...\r\n");
        EXPECT_EQ(r.status, 2u);
    }
}

TEST(GencatE2e, WritesTheCatalogLayout)
{
    Gencat g;
    g.file("small.msg", SMALL_SOURCE);
    harness::Result r = g.run("small.cat small.msg");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.out + r.err, "");
    // The catalog is compared byte for byte, and no .tmp file may be left beside it after a
    // successful run.
    EXPECT_EQ(support::read_file(g.path("small.cat")), small_catalog());
    EXPECT_FALSE(g.exists("small.cat.tmp"));

    // From standard input to standard output: the same bytes, untranslated.
    r = g.run("- -", SMALL_SOURCE);
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.out, small_catalog());
}

TEST(GencatE2e, MergesIntoAnExistingCatalog)
{
    Gencat g;
    g.file("one.msg", "1 first\n2 second\n");
    g.file("two.msg", "$ second run\n2\n3 third\n");
    ASSERT_EQ(g.run("m.cat one.msg").status, 0u);
    ASSERT_EQ(g.run("m.cat two.msg").status, 0u);
    // The bare "2" line in two.msg, a number without text, is what removes message 2; "$ second
    // run" is a comment line.
    std::string image = support::read_file(g.path("m.cat"));
    // Message 2 is gone; 1 and 3 remain, in set 1.
    std::string expected("<gencat>\0first\0third\0", 21);
    expected += words({1, 9, 3, 15, 1, 21, 2, 37});
    EXPECT_EQ(image, expected);

    // Several sources in one run, the later ones winning.
    g.file("three.msg", "1 replaced\n");
    ASSERT_EQ(g.run("n.cat one.msg three.msg").status, 0u);
    // The 25 counts through the final NUL of "second", as 21 does for "third" above.
    expected = std::string("<gencat>\0replaced\0second\0", 25) + words({1, 9, 2, 18, 1, 25, 2, 41});
    EXPECT_EQ(support::read_file(g.path("n.cat")), expected);
}

TEST(GencatE2e, MalformedSourceLeavesTheOldCatalog)
{
    Gencat g;
    g.file("good.msg", SMALL_SOURCE);
    ASSERT_EQ(g.run("c.cat good.msg").status, 0u);
    g.file("bad.msg", "1 fine\n$bogus 3\n");
    harness::Result r = g.run("c.cat good.msg bad.msg");
    EXPECT_EQ(r.err, "gencat: bad.msg:2: unknown directive \"$bogus\"\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(support::read_file(g.path("c.cat")), small_catalog());
    EXPECT_FALSE(g.exists("c.cat.tmp"));

    g.file("quote.msg", "$quote \"\n\n7 \"open\\\nstill open\n");
    r = g.run("new.cat quote.msg");
    EXPECT_EQ(r.err, "gencat: quote.msg:3: missing closing quote\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_FALSE(g.exists("new.cat"));
    EXPECT_FALSE(g.exists("new.cat.tmp"));

    r = g.run("new.cat -", "1 ok\n2\\");
    EXPECT_EQ(r.err, "gencat: (standard input):2: a blank must follow the message number\r\n");
    EXPECT_FALSE(g.exists("new.cat"));
}

TEST(GencatE2e, UnreadableInputsAreReported)
{
    Gencat g;
    harness::Result r = g.run("x.cat nothere.msg");
    // Error 2 is the system's not-found code, given as text by support::system_text.
    EXPECT_EQ(r.err, "gencat: nothere.msg: " + support::system_text(2) + "\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_FALSE(g.exists("x.cat"));

    // An existing file that is not a catalog is neither merged nor replaced.
    g.file("text.cat", "some text\n");
    g.file("good.msg", SMALL_SOURCE);
    r = g.run("text.cat good.msg");
    EXPECT_EQ(r.err, "gencat: text.cat: not a message catalog\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(support::read_file(g.path("text.cat")), "some text\n");
}

TEST(GencatE2e, TooManySets)
{
    Gencat g;
    std::string source;
    // 256 sets are one more than the limit of 255; the error names the catalog, not the source,
    // and no catalog is written.
    for (int s = 1; s <= 256; ++s)
        source += "$set " + std::to_string(s) + "\n1 x\n";
    g.file("many.msg", source);
    harness::Result r = g.run("many.cat many.msg");
    EXPECT_EQ(r.err, "gencat: many.cat: too many sets (a catalog holds at most 255)\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_FALSE(g.exists("many.cat"));
}

TEST(GencatE2e, CatalogCannotBeWritten)
{
    // A directory stands where the temporary file would go.
    Gencat g;
    g.file("good.msg", SMALL_SOURCE);
    CreateDirectoryA(g.path("d.cat.tmp").c_str(), nullptr);
    harness::Result r = g.run("d.cat good.msg");
    // rfind with position 0 tests for a prefix, so only the file name is checked and not the
    // system's text after it.
    EXPECT_EQ(r.err.rfind("gencat: d.cat.tmp: ", 0), 0u) << r.err;
    EXPECT_EQ(r.status, 1u);
    EXPECT_FALSE(g.exists("d.cat"));
}

TEST(GencatE2e, CheckListsEveryTranslationThatDoesNotFit)
{
    Gencat g;
    g.file("C.msg", "$set 1\n204 EOF on %s\\n\n205 %s %s differ: char %lu, line %lu\\n\n"
                    "3640 Badly formed number in \"%s\"\n");
    g.file("de.msg", "$ German\n$set 1\n204 EOF on %s %s %n\\n\n"
                     "205 %s und %s: Byte %u, Zeile %lu\\n\n"
                     "3640 Falsche Zahl %d\n9 neu\n");
    g.file("fr.msg", "$set 1\n3640 Nombre mal form\xe9 : \"%s\"\n");
    // -c checks each translation against the default texts; problems go to standard output, each
    // with file and line, and any problem sets status 1.
    harness::Result r = g.run("-c C.msg de.msg fr.msg");
    // In de.msg, 204 adds arguments and 3640 has %d where the default has %s; 205, with %u where
    // the default has %lu, is not listed.
    EXPECT_EQ(r.out, "de.msg:3: message 204 of set 1: takes other arguments than its default text\r\n"
                     "de.msg:5: message 3640 of set 1: takes other arguments than its default text\r\n"
                     "de.msg:6: message 9 of set 1: not among the default texts\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1u);
    r = g.run("-c C.msg fr.msg");
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(r.status, 0u);
}

} // namespace

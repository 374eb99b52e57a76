// Message catalogs in real processes: a catalog compiled by gencat and
// installed under the emulated root is found through LANG and translates
// the probe's messages; without a catalog, or with a damaged one, the
// default texts appear. Diagnostics are checked line for line (standard
// error is a text-mode stream: lines end in CR LF).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {


const char FRENCH[] =
    "$ probe messages in French\n"
    "$set 1\n"
    "241 Option inconnue \"-%c\"\n"
    "1001 impossible d'ouvrir %s\n"
    "7 sept\n";

// A scratch root with its own environment: no locale or catalog variables
// from outside, ROOTDIR pointing at the scratch folder.
struct Root {
    std::string dir = harness::scratch_dir();
    std::vector<std::string> env;

    Root()
    {
        for (const std::string &e : harness::inherited_env()) {
            std::string name = e.substr(0, e.find('='));
            for (char &c : name)
                c = (char)toupper((unsigned char)c);
            if (name != "LANG" && name != "NLSPATH" && name != "ROOTDIR" &&
                name.rfind("LC_", 0) != 0)
                env.push_back(e);
        }
        env.push_back("ROOTDIR=" + dir);
    }
    std::string catalog_path(const std::string &lang) const
    {
        return dir + "\\etc\\nls\\locale\\" + lang + "\\norv.cat";
    }
    // Compiles `source` with gencat into the default place for `lang`.
    void install(const std::string &lang, const std::string &source) const
    {
        std::string d = dir;
        for (const char *part : {"\\etc", "\\nls", "\\locale"}) {
            d += part;
            CreateDirectoryA(d.c_str(), nullptr);
        }
        CreateDirectoryA((d + "\\" + lang).c_str(), nullptr);
        support::write_file(dir + "\\msgs.src", source);
        harness::Run how;
        how.command_line = "gencat " + catalog_path(lang) + " " + dir + "\\msgs.src";
        harness::Result r = harness::run(harness::program("gencat"), how);
        ASSERT_EQ(r.status, 0u) << r.err;
        ASSERT_EQ(r.err, "");
    }
    harness::Result probe(const std::string &words, const std::string &lang = "") const
    {
        harness::Run how;
        how.command_line = "catalog_probe " + words;
        how.env = env;
        if (!lang.empty())
            how.env->push_back("LANG=" + lang);
        how.cwd = dir;
        return harness::run(harness::program("catalog_probe"), how);
    }
};

TEST(CatalogE2e, WithoutCatalogMessageStringsPrintTheirDefaultText)
{
    Root root;
    harness::Result r = root.probe("option x", "fr_FR");
    EXPECT_EQ(r.err, "probe: Unknown option \"-x\"\r\n");
    EXPECT_EQ(r.status, 2u);
    r = root.probe("lookup 7 seven", "fr_FR");
    EXPECT_EQ(r.out, "seven\r\n");
}

TEST(CatalogE2e, CatalogUnderTheRootFoundThroughLangTranslates)
{
    Root root;
    root.install("fr_FR", FRENCH);
    harness::Result r = root.probe("option x", "fr_FR");
    EXPECT_EQ(r.err, "probe: Option inconnue \"-x\"\r\n");
    r = root.probe("lookup 7 seven", "fr_FR");
    EXPECT_EQ(r.out, "sept\r\n");
    r = root.probe("lookup 8 eight", "fr_FR");   // not in the catalog
    EXPECT_EQ(r.out, "eight\r\n");
    r = root.probe("lookup 7 seven", "de_DE");   // another locale: no catalog
    EXPECT_EQ(r.out, "seven\r\n");
}

TEST(CatalogE2e, LookupBetweenFailureAndReportKeepsErrno)
{
    Root root;
    root.install("fr_FR", FRENCH);
    harness::Result r = root.probe("missing nothing.here", "fr_FR");
    EXPECT_EQ(r.err, "probe: impossible d'ouvrir nothing.here: " + support::system_text(2) + "\r\n");
    EXPECT_EQ(r.status, 1u);
}

TEST(CatalogE2e, DamagedCatalogFallsBackToTheDefaultText)
{
    Root root;
    root.install("fr_FR", FRENCH);
    std::string image = support::read_file(root.catalog_path("fr_FR"));
    ASSERT_GT(image.size(), 17u);

    std::string bad = image;
    bad[bad.size() - 4] = (char)0xF0;   // the set index lies past the end
    support::write_file(root.catalog_path("fr_FR"), bad);
    EXPECT_EQ(root.probe("option x", "fr_FR").err, "probe: Unknown option \"-x\"\r\n");

    support::write_file(root.catalog_path("fr_FR"), image.substr(0, image.size() / 2));
    EXPECT_EQ(root.probe("lookup 7 seven", "fr_FR").out, "seven\r\n");

    support::write_file(root.catalog_path("fr_FR"), "not a catalog at all");
    harness::Result r = root.probe("missing nothing.here", "fr_FR");
    EXPECT_EQ(r.err, "probe: cannot open nothing.here: " + support::system_text(2) + "\r\n");
}

TEST(CatalogE2e, FatalReportEndsWithStatusOne)
{
    Root root;
    harness::Result r = root.probe("fatal \"!cannot open %s\" foo 5");
    EXPECT_EQ(r.err, "probe: cannot open foo: " + support::system_text(5) + "\r\n");
    EXPECT_EQ(r.status, 1u);
    r = root.probe("fatal \"no system text %s\" foo 5");
    EXPECT_EQ(r.err, "probe: no system text foo\r\n");
    EXPECT_EQ(r.status, 1u);
    r = root.probe("fatal \"3581##!memory allocation failure\" x 8");
    EXPECT_EQ(r.err, "probe: memory allocation failure: " + support::system_text(8) + "\r\n");
    EXPECT_EQ(r.status, 1u);
}

TEST(CatalogE2e, EmptySystemTextPrintsTheNumber)
{
    // The catalog gives the runtime's "unknown error" (-1) an empty text.
    Root root;
    root.install("fr_FR", "641 \n");
    harness::Result r = root.probe("error 5 \"it failed\" -1", "fr_FR");
    EXPECT_EQ(r.err, "probe: it failed: error -1\r\n");
    EXPECT_EQ(r.status, 1u);
    r = root.probe("fatal !broken x -1", "fr_FR");
    EXPECT_EQ(r.err, "probe: broken: errno = -1\r\n");
    EXPECT_EQ(r.status, 1u);
    // And with the text there, it is printed.
    r = root.probe("error 5 \"it failed\" -1");
    EXPECT_EQ(r.err, "probe: it failed: unknown error\r\n");
}

// cmp takes a translation only when it takes the same arguments as the
// default text; its numbers then print in full whatever integer conversion
// the translation chose.
TEST(CatalogE2e, CmpIgnoresATranslationThatTakesOtherArguments)
{
    Root root;
    root.install("de", "204 EOF on %s %s %s %s %s %s %n\n"
                       "205 %s und %s: Byte %u, Zeile %6lu\\n\n");
    support::write_file(root.dir + "\\a", "abc");
    support::write_file(root.dir + "\\b", "abcd");
    support::write_file(root.dir + "\\c", "abXd");
    harness::Run how;
    how.env = root.env;
    how.env->push_back("LANG=de");
    how.cwd = root.dir;
    how.command_line = "cmp a b";
    harness::Result r = harness::run(harness::program("cmp"), how);
    EXPECT_EQ(r.err, "cmp: EOF on a\r\n");
    EXPECT_EQ(r.status, 1u);
    how.command_line = "cmp b c";
    r = harness::run(harness::program("cmp"), how);
    EXPECT_EQ(r.out, "b und c: Byte 3, Zeile 1\r\n");
    EXPECT_EQ(r.status, 1u);
}

} // namespace

/*
 * Tests message catalogs: images built by gencat::write_catalog, the catopen/catgets/catclose
 * reader, and msg_lookup/msg_string, which keep one open catalog between calls and follow
 * LC_MESSAGES, NLSPATH, ROOTDIR and the catalog name. The Catalogs fixture resets the environment,
 * the catalog name, the root and the message locale before and after each case, because that state
 * outlives a single call. A table of single-byte mutations checks that damaged images fail at open
 * or give the default at lookup, with errno unchanged. Diagnostics extends the fixture by
 * replacing the stream writer to capture what goes to descriptor 2.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "gencat_lib.h"
#include "runtime/msg/catalog.h"
#include "runtime/msg/catread.h"
#include "runtime/msg/diag.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/base/format.h"
#include "runtime/msg/locale.h"
#include "runtime/base/rootdir.h"
#include "runtime/base/process.h"
#include "runtime/io/stdio.h"
#include "runtime/msg/strerror.h"
#include "support/files.h"
#include "test_env.h"

namespace norv {
namespace {

// ---- helpers ------------------------------------------------------------------

void put_file(const std::string &path, const std::string &data)
{
    ASSERT_TRUE(support::write_file(path, data)) << path;
}

// Makes every directory of `path` below an existing one.
void make_dirs(const std::string &path)
{
    // Starts at index 3 to skip a drive prefix such as "C:/". Each prefix that ends before a
    // separator is created, as is the whole path. "C:/cat/fr" creates C:/cat, then C:/cat/fr. For
    // folders that already exist, CreateDirectoryA simply fails and nothing changes.
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/' || path[i] == '\\')
            CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

// write_catalog reports problems through `error`, so the image is checked to have been built
// without complaint.
std::string image_of(const gencat::Sets &sets)
{
    std::string error;
    std::string image = gencat::write_catalog(sets, error);
    EXPECT_EQ(error, "");
    return image;
}

// Little-endian: 0x01020304 is stored as the bytes 04 03 02 01.
void put32(std::string &image, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        image[at + i] = (char)(v >> (8 * i));
}

// Reads through catalog_word, so the tests decode words the same way the runtime does.
uint32_t get32(const std::string &image, size_t at) { return catalog_word(image.data() + at); }

// Where the parts of a written catalog lie.
struct Layout {
    uint32_t set_index;                 // S
    uint32_t first_message_index;       // the first set's message index
};
// The last four bytes of the image hold S, the offset of the set index. Each set entry there is 8
// bytes: the set number, then the offset of that set's message index. The first entry's second
// word is therefore the first set's message index.
Layout layout_of(const std::string &image)
{
    uint32_t s = get32(image, image.size() - 4);
    return {s, get32(image, s + 4)};
}

// prefix and number, as in "a12" (built without operator+, which sets
// off a false -Wrestrict in GCC 12).
std::string numbered(const char *prefix, int i)
{
    char text[32];
    format_bounded(text, sizeof text, "%s%d", prefix, i);
    return text;
}

// catgets gives back the "<default>" pointer when nothing is found, so the conversion to
// std::string always has a string.
std::string lookup(nl_catd c, int set, int number)
{
    const char *r = catgets(c, set, number, "<default>");
    return r;
}

// Each case gets its own environment (from `use_env`), the POSIX message
// locale and a forgotten catalog and root.
class Catalogs : public testing::Test {
protected:
    // Each case's environment, set through use_env.
    TestEnvironment env;
    support::ScratchDir scratch{"cat"};
    const std::string dir = scratch.path;

    // Clearing the catalog name forgets the lookup's open catalog. Clearing the root and setting
    // POSIX means no earlier case's catalog can answer in this one.
    void SetUp() override
    {
        use_env({});
        set_catalog_name(nullptr);
        rootdir_forget();
        setlocale(LC_MESSAGES, "POSIX");
    }
    void TearDown() override
    {
        set_catalog_name(nullptr);
        rootdir_forget();
        setlocale(LC_MESSAGES, "POSIX");
    }
    // Replaces the whole environment with `e`, not adding to it.
    void use_env(std::vector<std::string> e) { env.set(std::move(e)); }
    // Installs a catalog with one text for message `number` of set 1 as
    // <dir>/<locale>/norv.cat and points NLSPATH there.
    void install(const char *locale, int number, const char *text)
    {
        // In NLSPATH, %L is replaced by the message locale and %N by the catalog name. Each
        // install sets the same NLSPATH, so a second install keeps the first one's catalog
        // reachable.
        make_dirs(dir + "/" + locale);
        put_file(dir + "/" + locale + "/norv.cat", image_of({{1, {{number, text}}}}));
        use_env({"NLSPATH=" + dir + "/%L/%N.cat"});
    }
};

// ---- message strings and lookups without a catalog ---------------------------------

TEST_F(Catalogs, MessageStringWithoutCatalogPrintsItsDefaultText)
{
    // A "<number>##<default>" string. With no catalog, the default after "##" is returned and is
    // used as the format.
    const char *text = msg_string("241##Unknown option \"-%c\"");
    char line[64];
    format_bounded(line, sizeof line, text, 'x');
    EXPECT_STREQ(line, "Unknown option \"-x\"");

    // Strings that do not start with digits followed directly by "##" come back as the same
    // pointer, which is what EXPECT_EQ on the pointers checks.
    const char *plain[] = {"no number", "12#x", "##x", "", "12", "x12##y"};
    for (const char *p : plain)
        EXPECT_EQ(msg_string(p), p) << p;
    const char *huge = "99999999999##big";   // a number past 32 bits: no lookup
    EXPECT_STREQ(msg_string(huge), "big");
}

TEST_F(Catalogs, LookupLeavesErrnoAlone)
{
    // errno stays unchanged whether a lookup uses the default, finds a translation or misses in an
    // open catalog.
    errno = 5;
    EXPECT_STREQ(msg_lookup(3, "default", "E"), "default");
    EXPECT_EQ(errno, 5);

    install("fr", 3, "trois");
    setlocale(LC_MESSAGES, "fr");
    errno = 183;
    EXPECT_STREQ(msg_lookup(3, "default", "E"), "trois");
    EXPECT_EQ(errno, 183);
    errno = -8;
    EXPECT_STREQ(msg_lookup(4, "four", "E"), "four");
    EXPECT_EQ(errno, -8);
}

TEST_F(Catalogs, TranslationTakingOtherArgumentsFallsBackToTheDefault)
{
    make_dirs(dir + "/de");
    put_file(dir + "/de/norv.cat",
             image_of({{1,
                        {{0, "unzulaessige Suche"},
                         {204, "EOF on %s %s %s %s %s %s %n"},
                         {205, "%s und %s: Byte %lu, Zeile %lu\n"}}}}));
    use_env({"NLSPATH=" + dir + "/%L/%N.cat"});
    setlocale(LC_MESSAGES, "de");
    // The third argument describes the arguments the default takes. Translation 204 has more
    // conversions than "E filename" allows, so the default is used. Translation 205 matches "E
    // file1 file2" and is used.
    EXPECT_STREQ(msg_lookup(204, "EOF on %s\n", "E filename"), "EOF on %s\n");
    EXPECT_STREQ(msg_string("204##EOF on %s\n"), "EOF on %s\n");
    EXPECT_STREQ(msg_lookup(205, "%s %s differ: char %lu, line %lu\n", "E file1 file2"),
                 "%s und %s: Byte %lu, Zeile %lu\n");
    // Message 0 is both "illegal seek" and the format of unknown numbers:
    // its translation serves the first and never the second.
    EXPECT_STREQ(strerror(-3), "unzulaessige Suche");
    EXPECT_STREQ(strerror(-10), "Unknown error #fffffff6");
}

// ---- finding the catalog ----------------------------------------------------------

TEST_F(Catalogs, EmptyCandidateFindsTheBareNameInTheCurrentDirectoryFirst)
{
    // C: is the test prefix's own drive; only this case uses C:/cat.
    make_dirs("C:/cat/fr");
    put_file("C:/cat/fr/norv.cat", image_of({{1, {{7, "from the path"}}}}));
    // The empty first candidate stands for the bare name "norv" in the current folder. %l takes
    // the language part of fr_FR.850, giving C:/cat/fr/norv.cat.
    use_env({"NLSPATH=;C:/cat/%l/%N.cat"});
    setlocale(LC_MESSAGES, "fr_FR.850");
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));

    EXPECT_STREQ(msg_lookup(7, "d", "E"), "from the path");
    put_file(dir + "/norv", image_of({{1, {{7, "from the bare name"}}}}));
    // Forgets the open catalog, so the next lookup searches again and now finds the bare name
    // first.
    set_catalog_name(nullptr);
    EXPECT_STREQ(msg_lookup(7, "d", "E"), "from the bare name");
    // A directory of that name is no catalog: the search goes on.
    set_catalog_name(nullptr);
    DeleteFileA((dir + "/norv").c_str());
    CreateDirectoryA((dir + "/norv").c_str(), nullptr);
    EXPECT_STREQ(msg_lookup(7, "d", "E"), "from the path");

    set_catalog_name(nullptr);
    SetCurrentDirectoryA(cwd);
    DeleteFileA("C:/cat/fr/norv.cat");
    RemoveDirectoryA("C:/cat/fr");
    RemoveDirectoryA("C:/cat");
}

TEST_F(Catalogs, DefaultPathLiesUnderTheEmulatedRoot)
{
    // Without NLSPATH, the catalog is sought at <root>/etc/nls/locale/<locale>/<name>.cat. The
    // root here is given with a trailing backslash.
    make_dirs(dir + "/etc/nls/locale/de_DE");
    put_file(dir + "/etc/nls/locale/de_DE/norv.cat", image_of({{1, {{9, "neun"}}}}));
    use_env({"ROOTDIR=" + dir + "\\"});
    setlocale(LC_MESSAGES, "de_DE");
    EXPECT_STREQ(msg_lookup(9, "nine", "E"), "neun");
}

TEST_F(Catalogs, SourceFlagChoosesLocaleOrLang)
{
    install("xx", 1, "from xx");
    std::vector<std::string> env = this->env.entries();
    env.push_back("LANG=xx");
    use_env(env);
    setlocale(LC_MESSAGES, "yy");
    // With flag 1, the message locale "yy" is used and has no catalog. With flag 0, LANG=xx is
    // used and finds one.
    EXPECT_EQ(catopen("norv", 1), nullptr);
    nl_catd c = catopen("norv", 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(lookup(c, 1, 1), "from xx");
    EXPECT_EQ(catclose(c), 0);
    EXPECT_EQ(catclose(nullptr), -1);
}

// ---- lifecycle of the lookup's catalog --------------------------------------------------

TEST_F(Catalogs, ChangedMessageLocaleReopensTheCatalog)
{
    install("fr", 1, "un");
    install("de", 1, "eins");
    setlocale(LC_MESSAGES, "fr");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "un");
    setlocale(LC_MESSAGES, "de");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "eins");
    // No catalog exists for "it", so the default is returned. Going back to "fr" then opens the
    // French catalog again.
    setlocale(LC_MESSAGES, "it");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "one");
    setlocale(LC_MESSAGES, "fr");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "un");
}

TEST_F(Catalogs, FailedOpenIsNotRetriedUntilTheLocaleChanges)
{
    use_env({"NLSPATH=" + dir + "/%L/%N.cat"});
    setlocale(LC_MESSAGES, "pt");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "one");
    // A catalog installed after a failed open is not seen while the locale stays "pt". It is only
    // found after the locale changes away and comes back.
    install("pt", 1, "um");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "one");
    setlocale(LC_MESSAGES, "es");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "one");
    setlocale(LC_MESSAGES, "pt");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "um");
}

TEST_F(Catalogs, NewCatalogNameTakesEffectAtTheNextLookup)
{
    install("fr", 1, "un");
    make_dirs(dir + "/fr");
    put_file(dir + "/fr/other.cat", image_of({{1, {{1, "autre"}}}}));
    setlocale(LC_MESSAGES, "fr");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "un");
    // Changing the name affects the following lookup; a name with no catalog file gives the
    // default.
    set_catalog_name("other");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "autre");
    set_catalog_name("missing");
    EXPECT_STREQ(msg_lookup(1, "one", "E"), "one");
}

TEST_F(Catalogs, ManyReopensRegisterOneExitFunction)
{
    // The exit-function table has 32 slots; a reopen per locale change must
    // not use one up each time.
    install("fr", 1, "un");
    install("de", 1, "eins");
    // 40 locale switches, each reopening a catalog. atexit still succeeding shows that free slots
    // remain.
    for (int i = 0; i < 40; ++i) {
        setlocale(LC_MESSAGES, i % 2 ? "de" : "fr");
        ASSERT_STREQ(msg_lookup(1, "one", "E"), i % 2 ? "eins" : "un");
    }
    EXPECT_EQ(atexit([] {}), 0);
}

TEST_F(Catalogs, OpenFailuresSetErrno)
{
    std::string path = dir + "/none.cat";
    errno = 0;
    // A missing file gives errno 2, and a file whose content is not a catalog gives 13.
    EXPECT_EQ(catopen(path.c_str(), 1), nullptr);
    EXPECT_EQ(errno, 2);
    put_file(path, "<gencat>");
    errno = 0;
    EXPECT_EQ(catopen(path.c_str(), 1), nullptr);
    EXPECT_EQ(errno, 13);
    use_env({"NLSPATH=" + dir + "/%L/%N.cat"});
    errno = 0;
    EXPECT_EQ(catopen("norv", 1), nullptr);   // no candidate exists
    EXPECT_EQ(errno, 2);
}

TEST_F(Catalogs, DescriptorMovesToTenOrAboveAndIsNotInherited)
{
    install("fr", 1, "un");
    setlocale(LC_MESSAGES, "fr");
    // Opening and closing /dev/null finds the lowest free descriptor. After catopen, that
    // descriptor is still free because the catalog sits at 10, and its handle cannot be inherited.
    int lowest = open("/dev/null", O_RDONLY);
    ASSERT_GE(lowest, 0);
    close(lowest);
    nl_catd c = catopen("norv", 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(fd_handle(lowest), nullptr);  // the first descriptor was closed
    HANDLE h = static_cast<HANDLE>(fd_handle(10));
    ASSERT_NE(h, nullptr);
    DWORD flags = 0;
    ASSERT_TRUE(GetHandleInformation(h, &flags));
    EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
    catclose(c);
    EXPECT_EQ(fd_handle(10), nullptr);
}

// ---- the reader ---------------------------------------------------------------------------

TEST_F(Catalogs, SetsAndMessagesAreFoundByNumber)
{
    // Covers message 0, the largest int message number and a high set number.
    gencat::Sets sets = {
        {1, {{0, "zero"}, {1, "one"}, {641, "unknown error"}}},
        {3, {{5, "three five"}}},
        {200, {{2147483647, "last"}}},
    };
    std::string path = dir + "/c.cat";
    put_file(path, image_of(sets));
    nl_catd c = catopen(path.c_str(), 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(lookup(c, 1, 0), "zero");
    EXPECT_EQ(lookup(c, 1, 641), "unknown error");
    EXPECT_EQ(lookup(c, 3, 5), "three five");
    EXPECT_EQ(lookup(c, 1, 1), "one");             // back to a set searched before
    EXPECT_EQ(lookup(c, 200, 2147483647), "last");
    EXPECT_EQ(lookup(c, 2, 1), "<default>");       // no such set
    EXPECT_EQ(lookup(c, 1, 2), "<default>");       // no such message
    EXPECT_EQ(lookup(c, 1, -1), "<default>");
    EXPECT_EQ(lookup(nullptr, 1, 1), "<default>");
    catclose(c);
}

TEST_F(Catalogs, LargeSetsAcrossPagesIncludingAnExactMultipleOfAPage)
{
    gencat::Sets sets;
    // Set 1 has 2500 entries numbered 0, 3, 6 and so on. The checked indexes sit around the
    // 1024-entry page boundaries, and numbers one above an entry must miss.
    for (int i = 0; i < 2500; ++i)
        sets[1][i * 3] = numbered("a", i);
    for (int i = 0; i < 2048; ++i)
        sets[2][i] = numbered("b", i);
    std::string path = dir + "/big.cat";
    put_file(path, image_of(sets));
    nl_catd c = catopen(path.c_str(), 1);
    ASSERT_NE(c, nullptr);
    for (int i : {0, 1, 1023, 1024, 1025, 2047, 2048, 2499}) {
        EXPECT_EQ(lookup(c, 1, i * 3), numbered("a", i));
        EXPECT_EQ(lookup(c, 1, i * 3 + 1), "<default>");
    }
    // 2048 entries: the second page is full, not empty.
    for (int i : {0, 1023, 1024, 1500, 2047})
        EXPECT_EQ(lookup(c, 2, i), numbered("b", i));
    EXPECT_EQ(lookup(c, 2, 2048), "<default>");
    // 6000 is 2000 times 3, so it is the entry "a2000".
    EXPECT_EQ(lookup(c, 1, 6000), "a2000");
    catclose(c);
}

TEST_F(Catalogs, ReopenedCatalogIsNotServedFromTheOldCache)
{
    std::string a = dir + "/a.cat", b = dir + "/b.cat";
    put_file(a, image_of({{1, {{1, "from a"}, {2, "a2"}}}}));
    // b's text is longer than a's, and only a has message 2. Both lookups must therefore come from
    // b's own bytes.
    put_file(b, image_of({{1, {{1, "from b, which is longer"}}}}));
    nl_catd ca = catopen(a.c_str(), 1);
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(lookup(ca, 1, 1), "from a");
    catclose(ca);
    nl_catd cb = catopen(b.c_str(), 1);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(lookup(cb, 1, 1), "from b, which is longer");
    EXPECT_EQ(lookup(cb, 1, 2), "<default>");
    catclose(cb);
}

TEST_F(Catalogs, LongestTextFitsAndLongerOneFallsBack)
{
    // CATALOG_TEXT_MAX minus 1 characters plus the NUL fill the largest text a lookup can read.
    std::string longest(CATALOG_TEXT_MAX - 1, 'x');
    std::string image = image_of({{1, {{1, longest}, {2, "short"}}}});
    std::string path = dir + "/long.cat";
    put_file(path, image);
    nl_catd c = catopen(path.c_str(), 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(lookup(c, 1, 1), longest);
    catclose(c);

    // Replace the NUL after the longest text: its end now lies beyond the
    // bytes a lookup reads.
    image[CATALOG_MAGIC_SIZE + longest.size()] = 'y';
    put_file(path, image);
    c = catopen(path.c_str(), 1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(lookup(c, 1, 1), "<default>");
    EXPECT_EQ(lookup(c, 1, 2), "short");
    catclose(c);
}

// A sound catalog and what a fault does to it: one mutation per case.
struct Fault {
    const char *what;
    void (*mutate)(std::string &image);
    // Faults marked true get past catopen and show only when a message is looked up.
    bool opens;   // catopen still succeeds (the fault shows at lookup)
};

// Each mutation starts from the two-set image built in the test below. Faults in the header,
// trailer or set index are rejected at open. Faults in the first message index or its text offsets
// are rejected at lookup.
const Fault faults[] = {
    {"empty file", [](std::string &i) { i.clear(); }, false},
    {"header only", [](std::string &i) { i.resize(CATALOG_MAGIC_SIZE); }, false},
    {"header and half a trailer", [](std::string &i) { i.resize(CATALOG_MAGIC_SIZE + 4); }, false},
    {"header without its NUL", [](std::string &i) { i[8] = ' '; }, false},
    {"wrong header", [](std::string &i) { i[1] = 'G'; }, false},
    {"cut in the set index", [](std::string &i) { i.resize(i.size() - 12); }, false},
    {"S past the end", [](std::string &i) { put32(i, i.size() - 4, 0x7FFFFFF0); }, false},
    {"S at the trailer plus one", [](std::string &i) { put32(i, i.size() - 4, (uint32_t)i.size() - 7); }, false},
    {"S inside the header", [](std::string &i) { put32(i, i.size() - 4, 3); }, false},
    {"S not on an entry", [](std::string &i) { put32(i, i.size() - 4, layout_of(i).set_index + 4); }, false},
    {"set index of 256 sets", [](std::string &i) {
         // Removes the 8-byte trailer, appends 256 set entries numbered 1 to 256 that all point at
         // the new index's own start, then puts the trailer back and points S at that index.
         std::string tail(i.end() - 8, i.end());
         i.resize(i.size() - 8);
         uint32_t s = (uint32_t)i.size();
         for (uint32_t k = 0; k < 256; ++k) {
             std::string e(8, '\0');
             put32(e, 0, k + 1);
             put32(e, 4, s);
             i += e;
         }
         i += tail;
         put32(i, i.size() - 4, s);
     }, false},
    {"set offset past S", [](std::string &i) { put32(i, layout_of(i).set_index + 4, 0x40000000); }, false},
    {"set offset inside the header", [](std::string &i) { put32(i, layout_of(i).set_index + 4, 2); }, false},
    {"set index unsorted", [](std::string &i) {
         uint32_t s = layout_of(i).set_index;
         // The second set entry's number is at S + 8.
         put32(i, s + 8, 0);   // the second set's number below the first's
     }, false},
    {"set offsets out of order", [](std::string &i) {
         uint32_t s = layout_of(i).set_index;
         // The second set's offset is set 8 below the first set's, so the offsets go backward.
         put32(i, s + 12, get32(i, s + 4) - 8);
     }, false},
    {"message index unsorted", [](std::string &i) {
         uint32_t m = layout_of(i).first_message_index;
         put32(i, m + 8, 0);   // the second number below the first
     }, true},
    {"text offset past S", [](std::string &i) {
         uint32_t m = layout_of(i).first_message_index;
         // The three message entries of set 1 lie 8 bytes apart, and each holds its text offset at
         // +4.
         for (int k = 0; k < 3; ++k)
             put32(i, m + 8 * k + 4, 0x7FFFFFFF);
     }, true},
    {"text offset at S", [](std::string &i) {
         Layout l = layout_of(i);
         for (int k = 0; k < 3; ++k)
             put32(i, l.first_message_index + 8 * k + 4, l.set_index);
     }, true},
    {"text offset in the header", [](std::string &i) {
         uint32_t m = layout_of(i).first_message_index;
         for (int k = 0; k < 3; ++k)
             put32(i, m + 8 * k + 4, 0);
     }, true},
};

TEST_F(Catalogs, DamagedCatalogsGiveTheDefaultAndKeepErrno)
{
    const gencat::Sets sets = {{1, {{1, "one"}, {2, "two"}, {3, "three"}}}, {2, {{1, "x"}}}};
    const std::string sound = image_of(sets);
    std::string path = dir + "/damaged.cat";
    for (const Fault &f : faults) {
        SCOPED_TRACE(f.what);
        std::string image = sound;
        f.mutate(image);
        put_file(path, image);
        // The same bytes as an image in memory load, or fail, alike.
        nl_catd m = catalog_from_image(image.data(), image.size());
        EXPECT_EQ(m != nullptr, f.opens);
        if (m) {
            EXPECT_EQ(catalog_text(m, 1, 1), nullptr);
            catalog_release(m);
        } else {
            EXPECT_EQ(errno, W_INVALID_DATA);
        }
        errno = 4242;
        nl_catd c = catopen(path.c_str(), 1);
        if (!f.opens) {
            EXPECT_EQ(c, nullptr);
            // Through the lookup: the default, and errno as it was.
            use_env({"NLSPATH=" + path});
            set_catalog_name(nullptr);
            errno = 4242;
            EXPECT_STREQ(msg_lookup(1, "fallback", "E"), "fallback");
            EXPECT_EQ(errno, 4242);
            continue;
        }
        ASSERT_NE(c, nullptr);
        errno = 4242;
        // All three messages of set 1 give the default, because each lookup fault damages set 1's
        // index or its text offsets.
        EXPECT_EQ(lookup(c, 1, 1) + lookup(c, 1, 2) + lookup(c, 1, 3),
                  "<default><default><default>");
        EXPECT_EQ(errno, 4242);
        catclose(c);
    }
}

TEST(CatalogImage, ReadsItsTextsFromMemory)
{
    const std::string image = image_of({{1, {{1, "one"}, {7, "seven"}}}, {3, {{2, "x"}}}});
    nl_catd c = catalog_from_image(image.data(), image.size());
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(catalog_text(c, 1, 7), "seven");
    EXPECT_STREQ(catalog_text(c, 3, 2), "x");
    EXPECT_EQ(catalog_text(c, 1, 2), nullptr);
    EXPECT_EQ(catalog_text(c, 2, 1), nullptr);
    catalog_release(c);
}

// ---- diagnostics -------------------------------------------------------------------------

// What reaches descriptor 2 while a case runs.
std::string captured;
// Stands in for the stream writer: bytes for descriptor 2 are collected, and every write reports
// full success.
int capture(int fd, const void *buffer, unsigned count)
{
    if (fd == 2)
        captured.append(static_cast<const char *>(buffer), count);
    return (int)count;
}

class Diagnostics : public Catalogs {
protected:
    StreamWriter previous = nullptr;
    const char *saved_name = utility_name;

    void SetUp() override
    {
        Catalogs::SetUp();
        // Flushing before the swap sends any stderr output already buffered to the previous
        // writer, so it does not show up in this case's capture.
        fflush(stderr);
        captured.clear();
        previous = set_stream_writer(capture);
        utility_name = "probe";
    }
    void TearDown() override
    {
        // Flushing before the restore makes this case's remaining stderr output reach the capture,
        // not the previous writer.
        fflush(stderr);
        set_stream_writer(previous);
        utility_name = saved_name;
        Catalogs::TearDown();
    }
    // Flushes stderr, then returns and clears the bytes captured so far.
    std::string output()
    {
        fflush(stderr);
        std::string s = captured;
        captured.clear();
        return s;
    }
};

TEST_F(Diagnostics, WarningLooksUpItsFormat)
{
    errno = 3;
    EXPECT_EQ(report_warning("241##Unknown option \"-%c\"", 'x'), '\n');
    // The utility name is put in front, and the newline reaches descriptor 2 as CR LF.
    EXPECT_EQ(output(), "probe: Unknown option \"-x\"\r\n");
    EXPECT_EQ(errno, 3);

    install("fr", 241, "Option inconnue \"-%c\"");
    setlocale(LC_MESSAGES, "fr");
    // With no utility name, nothing is put in front of the message.
    utility_name = nullptr;   // no name yet: nothing in front
    report_warning("241##Unknown option \"-%c\"", 'q');
    EXPECT_EQ(output(), "Option inconnue \"-q\"\r\n");
}

TEST_F(Diagnostics, ErrorAddsTheSystemTextAndKeepsErrno)
{
    errno = -8;
    int n = report_error("cannot remove %s", "d");
    std::string line = "probe: cannot remove d: directory not empty\n";
    // The returned count is of the text before the line end is translated: its "\n" counts as one
    // byte, while the captured output ends in CR LF.
    EXPECT_EQ(n, (int)line.size());
    EXPECT_EQ(output(), "probe: cannot remove d: directory not empty\r\n");
    EXPECT_EQ(errno, -8);
}

TEST_F(Diagnostics, EmptySystemTextGivesTheNumber)
{
    // A catalog that gives the runtime's "unknown error" an empty text.
    install("xx", 641, "");
    setlocale(LC_MESSAGES, "xx");
    errno = -1;
    report_error("%s failed", "it");
    EXPECT_EQ(output(), "probe: it failed: error -1\r\n");
    EXPECT_EQ(errno, -1);
}

} // namespace
} // namespace norv

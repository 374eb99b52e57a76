// Names as the user wrote them: the programs started with a wide command
// line (as a console gives it) on Unix names in UTF-8 made from the Linux
// side, including names no Windows program could make. The targets are on
// drive letters of the test's own (one set per test: tests run side by
// side), so standard error holds only what the programs say.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "harness.h"

namespace {

using harness::MappedDrive;

// A file made from the Linux side; `name` is UTF-8 and may hold "/".
void unix_file(const std::string &dir, const std::string &name, const std::string &data)
{
    std::string escaped;
    for (unsigned char c : name) {
        char octal[8];
        snprintf(octal, sizeof octal, "\\%03o", c);
        escaped += octal;
    }
    ASSERT_TRUE(harness::unix_run("cd '" + harness::unix_name(dir) + "' && printf " + data +
                                  " > $(printf '" + escaped + "')"));
}

// Names the Windows side cannot remove are removed from the Linux side when
// the test ends, so that no later scratch folder of the same name finds them.
struct UnixCleanup {
    std::string dir;
    ~UnixCleanup() { harness::unix_run("rm -rf '" + harness::unix_name(dir) + "'/*"); }
};

// The 95 family has no wide command line: what its narrow one cannot
// spell is lost before the program starts.
bool win95() { return (GetVersion() & 0x80000000u) != 0; }

bool unix_exists(const std::string &dir, const std::string &name)
{
    std::wstring w(name.size() + 1, L'\0');
    w.resize(MultiByteToWideChar(CP_UTF8, 0, name.data(), (int)name.size(), w.data(),
                                 (int)w.size()));
    std::wstring full(dir.begin(), dir.end());
    return GetFileAttributesW((full + L"\\" + w).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The program started in the root of `drive` with UTF-8 words.
harness::Result run_on(const char *program, char drive, const std::string &words,
                       bool wide = true)
{
    harness::Run how;
    how.command_line = std::string(program) + " " + words;
    how.cwd = std::string(1, drive) + ":\\";
    how.wide = wide;
    return harness::run(harness::program(program), how);
}

std::string refused(const char *program, const std::string &shown, unsigned long code)
{
    return support::error_line(program, "stat error for \"" + shown + "\"", code);
}

TEST(Names, AccentedWordsReachTheirFiles)
{
    if (win95())
        GTEST_SKIP() << "no wide command line";
    harness::Workspace t("cp");
    UnixCleanup cleanup{t.dir};
    MappedDrive g('g', t.dir);
    unix_file(t.dir, "café.txt", "cafe");
    unix_file(t.dir, "tëst.exe", "MZ");
    t.folder("d");
    struct Step { const char *program, *words; uint32_t status; std::string out; } steps[] = {
        {"cp", "café.txt copy.txt", 0, ""},
        {"cmp", "café.txt copy.txt", 0, ""},
        {"mkdir", "naïve", 0, ""},
        {"mv", "naïve naïve2", 0, ""},
        {"cp", "caf* d", 0, ""},
        {"which", "tëst", 0, "t\x89st.exe\r\n"},  // standard output speaks OEM
    };
    for (const Step &s : steps) {
        auto r = run_on(s.program, 'g', s.words);
        EXPECT_EQ(r.err, "") << s.program << " " << s.words;
        EXPECT_EQ(r.out, s.out) << s.program << " " << s.words;
        EXPECT_EQ(r.status, s.status) << s.program << " " << s.words;
    }
    EXPECT_EQ(t.read("copy.txt"), "cafe");
    EXPECT_TRUE(unix_exists(t.dir, "naïve2"));
    EXPECT_FALSE(unix_exists(t.dir, "naïve"));
    EXPECT_TRUE(unix_exists(t.dir, "d/café.txt"));
}

TEST(Names, LookalikeSeparatorsLeadNowhere)
{
    if (win95())
        GTEST_SKIP() << "no wide command line";
    harness::Workspace t("cp");
    UnixCleanup cleanup{t.dir};
    t.folder("bundle");
    t.folder("bundle\\T");
    t.file("bundle\\T\\x", "x");
    t.file("bundle\\payload.bat", "evil");
    t.folder("e");
    t.folder("e\\proj");
    t.file("e\\proj\\payload.bat", "keep");
    t.folder("f");
    for (const char *planted : {"..＼..＼payload.bat", "..／..／payload.bat", "a：payload.bat"})
        unix_file(t.path("bundle\\T"), planted, "planted");
    MappedDrive h('h', t.path("bundle")), i('i', t.path("e")), j('j', t.path("f"));
    std::string reports = refused("cp", "T/..?..?payload.bat", 1113) +
                          refused("cp", "T/..?..?payload.bat", 1113) +
                          refused("cp", "T/a?payload.bat", 1113);

    auto r = run_on("cp", 'h', "-r T I:\\proj\\T");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err.size(), reports.size()) << r.err;  // the three, in the listing's order
    EXPECT_NE(r.err.find(refused("cp", "T/a?payload.bat", 1113)), std::string::npos) << r.err;
    EXPECT_EQ(t.read("e\\proj\\payload.bat"), "keep");
    EXPECT_EQ(t.listing("e\\proj\\T"), "x");

    r = run_on("mv", 'h', "T J:\\T");
    EXPECT_EQ(r.status, 1u);
    EXPECT_NE(r.err.find(refused("mv", "T/..?..?payload.bat", 1113)), std::string::npos) << r.err;
    EXPECT_EQ(t.listing("f\\T"), "x");
    EXPECT_FALSE(t.exists("f\\payload.bat"));
    EXPECT_TRUE(unix_exists(t.path("bundle\\T"), "a：payload.bat"));
    EXPECT_EQ(t.read("bundle\\payload.bat"), "evil");
}

TEST(Names, LettersWithoutASpellingAreNotTheirPlainPartners)
{
    if (win95())
        GTEST_SKIP() << "no wide command line";
    harness::Workspace t("cp");
    UnixCleanup cleanup{t.dir};
    t.folder("ob");
    t.file("ob\\o", "plain");
    unix_file(t.path("ob"), "ő", "accent");
    t.folder("f");
    MappedDrive k('k', t.dir), l('l', t.path("f"));
    auto r = run_on("cp", 'k', "-r ob ob2");
    EXPECT_EQ(r.err, refused("cp", "ob/?", 1113));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.listing("ob2"), "o");
    EXPECT_EQ(t.read("ob2\\o"), "plain");

    r = run_on("mv", 'k', "ob L:\\ob");
    EXPECT_EQ(r.status, 1u) << r.err;
    EXPECT_TRUE(unix_exists(t.path("ob"), "ő"));
    EXPECT_EQ(t.read("f\\ob\\o"), "plain");
}

TEST(Names, AWordWithoutASpellingIsNeverAPattern)
{
    if (win95())
        GTEST_SKIP() << "no wide command line";
    harness::Workspace t("mv");
    UnixCleanup cleanup{t.dir};
    t.file("ab.txt", "ab");
    t.folder("dst");
    t.file("dst\\ab.txt", "keep");
    MappedDrive n('n', t.dir);
    auto r = run_on("mv", 'n', "中文.txt dst");
    EXPECT_EQ(r.err, support::error_line("mv", "??.txt", 2));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("ab.txt") + t.read("dst\\ab.txt"), "abkeep");

    // A fullwidth quotation mark is no quotation mark: two words, two
    // failures, no folder.
    r = run_on("mkdir", 'n', "a＂b c＂");
    EXPECT_EQ(r.err, support::error_line("mkdir", "directory \"a?b\"", 2) +
                         support::error_line("mkdir", "directory \"c?\"", 2));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.listing(""), "ab.txt dst");
}

// Both families: the narrow command line goes through its wide form, and a
// listed name the system would read as another is refused.
TEST(NamesFamily, NarrowCommandLineAndNamesReadAsOthers)
{
    harness::Workspace t("cp");
    UnixCleanup cleanup{t.dir};
    unix_file(t.dir, "café.txt", "cafe");
    t.folder("xd");
    t.file("xd\\x", "x");
    unix_file(t.path("xd"), "x.", "dot");
    MappedDrive t_('t', t.dir);
    auto r = run_on("cp", 't', "caf\xe9.txt copy.txt", false);  // ANSI (1252) bytes
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(t.read("copy.txt"), "cafe");

    r = run_on("cp", 't', "-r xd xd2", false);
    EXPECT_EQ(r.err, refused("cp", "xd/x.", 123));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.listing("xd2"), "x");
    EXPECT_EQ(t.read("xd2\\x"), "x");

    // A wildcard never matches it: the entry is reported before the
    // program runs, the rest is copied, and the run fails.
    t.folder("w");
    r = run_on("cp", 't', "xd/x* w", false);
    EXPECT_EQ(r.err, support::error_line("cp", "xd/x.", 123));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.listing("w"), "x");
}

} // namespace

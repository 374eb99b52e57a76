// cp run as a real program (as an unprivileged user, so read-only files are
// really read-only): exact diagnostics and statuses, what reaches the disk,
// and that no failure costs the user a file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::MappedDrive;
using harness::unix_name;
using harness::unix_run;

const std::string USAGE = "Usage: cp [-cfimprRv] file1 [file2 ...] target\r\n";

using harness::OLD_TIME;

ULONGLONG now_filetime()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return (ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
}

TEST(Cp, UsageErrors)
{
    harness::Workspace t("cp");
    t.file("a", "x");
    t.file("b", "y");
    struct Case { const char *words; std::string err; } cases[] = {
        {"", USAGE},
        {"a", USAGE},
        {"-x a b", "cp: Unknown option \"-x\"\r\n" + USAGE},
        {"a b missing", "cp: target \"missing\" must exist\r\n" + USAGE},
        {"a a b", "cp: target \"b\" must be a directory\r\n" + USAGE},
    };
    for (const Case &c : cases) {
        auto r = t.run(c.words);
        EXPECT_EQ(r.err, c.err) << c.words;
        EXPECT_EQ(r.out, "") << c.words;
        EXPECT_EQ(r.status, 2u) << c.words;
    }
    EXPECT_EQ(t.read("b"), "y");
}

TEST(Cp, TrailingSeparatorOnTheTarget)
{
    harness::Workspace t("cp");
    t.file("a", "data");
    t.file("f", "old");
    t.folder("d");
    for (const char *target : {"none/", "f/", "f\\"}) {
        auto r = t.run(std::string("a ") + target);
        std::string cut(target, strlen(target) - 1);
        EXPECT_EQ(r.err, "cp: target \"" + cut + "\" must be a directory\r\n") << target;
        EXPECT_EQ(r.status, 1u) << target;
    }
    EXPECT_EQ(t.read("f"), "old");
    auto r = t.run("a d\\");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.read("d\\a"), "data");
}

TEST(Cp, FilesIntoADirectoryVerboseAndAMissingSource)
{
    harness::Workspace t("cp");
    t.file("a", "A");
    t.file("b", "B");
    t.folder("d");
    auto r = t.run("-v a missing b d");
    EXPECT_EQ(r.out, "a -> d/a\r\nb -> d/b\r\n");
    EXPECT_EQ(r.err, t.error_line("missing", ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("d\\a"), "A");
    EXPECT_EQ(t.read("d\\b"), "B");
}

// A target name that would not fit the platform's limit ends the run.
TEST(Cp, TargetNameTooLong)
{
    harness::Workspace t("cp");
    std::string deep = "d";
    while (t.path(deep).size() < 240)
        deep += "\\" + std::string(20, 'd');
    deep.resize(deep.size() - (t.path(deep).size() - 240));
    if (deep.back() == '\\')
        deep.back() = 'e';
    for (size_t at = 0; at != std::string::npos; at = deep.find('\\', at + 1))
        t.folder(deep.substr(0, at));
    t.folder(deep);
    ASSERT_TRUE(t.exists(deep));
    t.file("a_rather_long_source_name", "x");
    t.file("b", "x");
    auto r = t.run("a_rather_long_source_name b " + t.path(deep));
    EXPECT_EQ(r.err, "cp: could not create target filename: name too long\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_FALSE(t.exists(deep + "\\b"));  // the run ended at once
}

TEST(Cp, DirectoryWithoutRecursionIsNotCopied)
{
    harness::Workspace t("cp");
    t.folder("src");
    auto r = t.run("src dst");
    EXPECT_EQ(r.err, "cp: \"src\" is a directory (not copied)\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_FALSE(t.exists("dst"));
}

// Without -m and -p a copy is writable, visible and new; with either it
// keeps the source's read-only, hidden and system attributes and its times.
TEST(Cp, AttributesAndTimesCarriedOnlyWhenAsked)
{
    const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    struct Case { const char *options; bool carried; } cases[] = {
        {"", false}, {"-m", true}, {"-p", true},
    };
    for (const Case &c : cases) {
        harness::Workspace t("cp");
        t.file("s", "data");
        t.set_times("s", OLD_TIME);
        t.set_attributes("s", kept);
        ASSERT_EQ(t.attributes("s") & kept, kept);
        ULONGLONG before = now_filetime();
        auto r = t.run(std::string(c.options) + " s t");
        EXPECT_EQ(r.err, "") << c.options;
        EXPECT_EQ(r.status, 0u) << c.options;
        EXPECT_EQ(t.read("t"), "data");
        ULONGLONG written = t.write_time("t");
        EXPECT_EQ(t.attributes("t") & kept, c.carried ? kept : 0u) << c.options;
        EXPECT_TRUE(t.attributes("t") & FILE_ATTRIBUTE_ARCHIVE);
        if (c.carried)
            EXPECT_EQ(written, OLD_TIME) << c.options;
        else
            EXPECT_GE(written + 20000000ull, before) << c.options;  // even-second grain
        t.set_attributes("t", 0);
        t.set_attributes("s", 0);
    }
}

// Every way of reaching the source's own file as the target: the copy is
// refused (status 1) and the file is intact, with or without -f and -c.
TEST(Cp, SameFileMatrix)
{
    harness::Workspace t("cp");
    t.file("a", "precious");
    t.file("LongFileName.text", "precious");
    t.folder("sub");
    CreateHardLinkA(t.path("link").c_str(), t.path("a").c_str(), nullptr);
    char short_name[MAX_PATH] = "";
    GetShortPathNameA(t.path("LongFileName.text").c_str(), short_name, sizeof short_name);
    ASSERT_STRNE(short_name, "");
    MappedDrive m('m', t.dir);
    struct Row { const char *alias; std::string source, target; } rows[] = {
        {"same name", "a", "a"},
        {"other case", "a", "A"},
        {"other separators", "a", "sub/../a"},
        {"full name", "a", t.path("a")},
        {"hard link", "a", "link"},
        {"short name", "LongFileName.text", short_name},
        {"second drive letter", "a", "m:\\a"},
        {"second drive letter, other case", "M:/A", "a"},
    };
    for (const Row &row : rows) {
        for (const char *options : {"", "-f ", "-c ", "-fc "}) {
            auto r = t.run(options + row.source + " " + row.target);
            EXPECT_EQ(r.err, "cp: source \"" + row.source + "\" and target \"" + row.target +
                                 "\" are identical\r\n")
                << row.alias << " " << options;
            EXPECT_EQ(r.status, 1u) << row.alias << " " << options;
            EXPECT_EQ(t.read("a"), "precious") << row.alias << " " << options;
            EXPECT_EQ(t.read("LongFileName.text"), "precious") << row.alias << " " << options;
        }
    }
}

// Read-only, hidden and system targets refuse the copy alike (Windows' own
// copy refuses a hidden or system destination; Wine would let it through).
TEST(Cp, ReadOnlyTargetIsReplacedOnlyWithForce)
{
    for (DWORD guard : {FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
        harness::Workspace t("cp");
        t.file("s", "new");
        t.file("t", "old");
        t.set_attributes("t", guard);
        auto r = t.run("s t");
        EXPECT_EQ(r.err, t.error_line("Error copying file s to t", ERROR_ACCESS_DENIED));
        EXPECT_EQ(r.status, 1u);
        EXPECT_EQ(t.read("t"), "old");
        r = t.run("-f s t");
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0u);
        EXPECT_EQ(t.read("t"), "new");
        EXPECT_FALSE(t.attributes("t") & guard);
        EXPECT_EQ(t.listing(""), "s t");  // no temporary left beside it
    }
}

// A source that cannot be read is no reason to delete the target: one
// locked by another handle (with -f's retry and with -c's delete first),
// and one without Unix read permission.
TEST(Cp, ForceNeverDeletesTheTargetForALockedSource)
{
    harness::Workspace t("cp");
    t.file("s", "new");
    t.file("t", "old");
    t.file("ro", "old");
    t.set_attributes("ro", FILE_ATTRIBUTE_READONLY);
    HANDLE lock = CreateFileA(t.path("s").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    for (const char *run : {"-f s t", "-f s ro", "-c s t"}) {
        std::string target = std::string(run).substr(5);
        auto r = t.run(run);
        EXPECT_EQ(r.err, t.error_line("Error copying file s to " + target,
                                      ERROR_SHARING_VIOLATION)) << run;
        EXPECT_EQ(r.status, 1u) << run;
        EXPECT_EQ(t.read(target), "old") << run;
    }
    CloseHandle(lock);
}

TEST(Cp, ForceNeverDeletesTheTargetForAnUnreadableSource)
{
    harness::Workspace t("cp");
    t.file("s", "new");
    t.file("ro", "old");
    t.set_attributes("ro", FILE_ATTRIBUTE_READONLY);
    harness::UnixMode unreadable(t.path("s"), "000", "644");
    auto r = t.run("-f s ro");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("ro"), "old");
}

TEST(Cp, InteractiveAnswers)
{
    struct Case { const char *input; bool replaced; } cases[] = {
        {"y\n", true}, {"yes\n", true}, {"n\n", false}, {"\n", false}, {"", false},
        {"maybe\n", false},
    };
    for (const Case &c : cases) {
        harness::Workspace t("cp");
        t.file("s", "new");
        t.file("t", "old");
        auto r = t.run("-i s t", c.input);
        EXPECT_EQ(r.err, "t? ") << c.input;
        EXPECT_EQ(r.status, 0u) << c.input;
        EXPECT_EQ(t.read("t"), c.replaced ? "new" : "old") << c.input;
    }
    harness::Workspace t("cp");
    t.file("s", "new");
    auto r = t.run("-i s fresh", "");
    EXPECT_EQ(r.err, "");  // nothing to replace, nothing asked
    EXPECT_EQ(t.read("fresh"), "new");
    // A target kept at "no" is no target of this run: the next source of
    // that name is asked about, not refused.
    for (const char *x : {"a", "b", "dir"})
        t.folder(x);
    t.file("a\\x", "a");
    t.file("b\\x", "b");
    t.file("dir\\x", "old");
    r = t.run("-i a\\x b\\x dir", "n\ny\n");
    EXPECT_EQ(r.err, "dir/x? dir/x? ");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.read("dir\\x"), "b");
}

TEST(Cp, RemovableCopyMakesParentsAndReplaces)
{
    harness::Workspace t("cp");
    t.file("s", "new");
    t.folder("d");
    t.file("d\\t", "an old and longer text");
    auto r = t.run("-c s d/x/y/t");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.read("d\\x\\y\\t"), "new");
    r = t.run("-c s d/t");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.read("d\\t"), "new");
    t.file("f", "a file");
    r = t.run("-c s f/t");
    EXPECT_EQ(r.err, t.error_line("cannot create parent directory for target \"f/t\"",
                                ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(r.status, 2u);
}

TEST(Cp, TreeIntoExistingAndNewDirectory)
{
    harness::Workspace t("cp");
    t.folder("src");
    t.folder("src\\sub");
    t.file("src\\a", "A");
    t.file("src\\sub\\b", "B");
    t.folder("dst");
    auto r = t.run("-r src dst");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.read("dst\\src\\a"), "A");
    EXPECT_EQ(t.read("dst\\src\\sub\\b"), "B");
    r = t.run("-R src new");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.read("new\\a"), "A");
    EXPECT_EQ(t.read("new\\sub\\b"), "B");
    // A source written with a trailing separator goes under its base name.
    t.folder("d2");
    r = t.run("-r src/ d2");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.read("d2\\src\\sub\\b"), "B");
}

TEST(Cp, DirectoryTimesAreSetAfterTheirContents)
{
    harness::Workspace t("cp");
    t.folder("src");
    t.folder("src\\sub");
    t.file("src\\sub\\f", "F");
    t.set_times("src\\sub", OLD_TIME);
    t.set_times("src", OLD_TIME);
    auto r = t.run("-m -r src dst");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.write_time("dst"), OLD_TIME);
    EXPECT_EQ(t.write_time("dst\\sub"), OLD_TIME);
}

TEST(Cp, TreeIntoItsOwnSubdirectory)
{
    harness::Workspace t("cp");
    t.folder("src");
    t.folder("src\\in");
    t.file("src\\a", "A");
    auto r = t.run("-r src src/in");
    EXPECT_EQ(r.err, "cp: recursive copy to directory \"src/in/src\"\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("src\\in\\src\\a"), "A");
    EXPECT_FALSE(t.exists("src\\in\\src\\in\\src"));
}

TEST(Cp, OneFailingFileInATree)
{
    harness::Workspace t("cp");
    t.folder("src");
    for (const char *n : {"a", "b", "c"})
        t.file(std::string("src\\") + n, n);
    t.folder("src\\sub");
    t.file("src\\sub\\s", "s");
    t.folder("dst");
    t.folder("dst\\src");
    t.file("dst\\src\\b", "kept");
    t.set_attributes("dst\\src\\b", FILE_ATTRIBUTE_READONLY);
    t.file("dst\\src\\sub", "a file where a folder would go");
    auto r = t.run("-r src dst");
    EXPECT_EQ(r.err, t.error_line("Error copying file src/b to dst/src/b", ERROR_ACCESS_DENIED) +
                         "cp: target \"dst/src/sub\" is not a directory\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("dst\\src\\a"), "a");
    EXPECT_EQ(t.read("dst\\src\\b"), "kept");
    EXPECT_EQ(t.read("dst\\src\\c"), "c");
    t.set_attributes("dst\\src\\b", 0);
}

// A folder whose listing fails (no Unix read permission) is reported and
// fails the run; the rest of the tree is copied.
TEST(Cp, UnreadableListingInATree)
{
    harness::Workspace t("cp");
    t.folder("src");
    t.folder("src\\locked");
    t.file("src\\locked\\hidden", "h");
    t.file("src\\z", "Z");
    harness::UnixMode unlisted(t.path("src\\locked"), "300", "755");
    auto r = t.run("-r src dst");
    EXPECT_EQ(r.err, t.error_line("unreadable directory \"src/locked\"", ERROR_ACCESS_DENIED));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("dst\\z"), "Z");
    EXPECT_FALSE(t.exists("dst\\locked\\hidden"));
}

// Nesting deeper than any name can reach: each name too long is reported,
// nothing is written past a buffer, the run ends with status 1.
TEST(Cp, ThreeHundredNestedDirectories)
{
    harness::Workspace t("cp");
    t.folder("src");
    std::string deep = unix_name(t.path("src"));
    for (int i = 0; i < 300; ++i)
        deep += "/d";
    ASSERT_TRUE(unix_run("mkdir -p " + deep));
    ASSERT_TRUE(t.exists("src\\d\\d\\d"));
    auto r = t.run("-r src dst");
    EXPECT_EQ(r.status, 1u);
    EXPECT_NE(r.err.find("stat error for \"src/d/d/d"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\": name too long\r\n"), std::string::npos);
    EXPECT_TRUE(t.exists("dst\\d\\d\\d\\d"));
    unix_run("rm -rf " + unix_name(t.path("src")));
}

// Trees a case-sensitive system made: a link back to the tree's own
// folder, and two names a case-blind folder takes for one.
TEST(Cp, TreeWithALinkBackAndCaseVariantNames)
{
    harness::Workspace t("cp");
    t.folder("src");
    t.file("src\\f", "f");
    std::string src = unix_name(t.path("src"));
    ASSERT_TRUE(unix_run("ln -s " + src + " " + src + "/loop && printf M > " + src +
                         "/Makefile && printf m > " + src + "/makefile"));
    auto r = t.run("-r src d");
    EXPECT_EQ(r.status, 1u);
    EXPECT_NE(r.err.find("cp: directory link \"src/loop\" leads back into the tree (not copied)"),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cp: will not replace \"d/"), std::string::npos) << r.err;
    EXPECT_EQ(t.read("d\\f"), "f");
    EXPECT_FALSE(t.exists("d\\loop"));
    std::string made = t.read("d\\makefile");
    EXPECT_TRUE(made == "M" || made == "m") << made;
}

// ".." joined under a folder would write beside the folder; to a new name
// it is a plain tree copy (refused here only because the target is inside).
TEST(Cp, ParentFolderIntoAnExistingFolder)
{
    harness::Workspace t("cp");
    t.folder("sub");
    t.folder("sub\\d");
    harness::Run how;
    how.cwd = t.path("sub");
    how.command_line = "cp -r .. d";
    auto r = harness::run(harness::program("cp"), how);
    EXPECT_EQ(r.err, "cp: cannot copy \"..\" into directory \"d\"\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.listing("sub\\d"), "");
    EXPECT_EQ(t.listing(""), "sub");
}

} // namespace


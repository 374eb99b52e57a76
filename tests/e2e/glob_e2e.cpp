// Wildcard expansion at start-up, seen from outside: the probe prints the
// argument vector it was given, cmp works on expanded operands.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using Lines = std::vector<std::string>;

// A scratch folder; programs start in it with an exact command line.
struct Folder {
    // Each Folder is a separate scratch directory, so the tests' names never meet.
    std::string dir = harness::scratch_dir();

    void file(const std::string &name, const std::string &data = "") const
    {
        support::write_file(dir + "\\" + name, data);
    }
    void folder(const std::string &name) const
    {
        CreateDirectoryA((dir + "\\" + name).c_str(), nullptr);
    }
    // The command line is the program name and the words exactly as given; the environment is
    // replaced by env, so DUALCASE is absent unless a test passes it, and the start directory is
    // the folder, so patterns resolve in it.
    harness::Result run(const char *program, const std::string &words,
                        std::vector<std::string> env = {"A=1"}) const
    {
        harness::Run how;
        how.command_line = std::string(program) + " " + words;
        how.env = env;
        how.cwd = dir;
        return harness::run(harness::program(program), how);
    }
    // The probe's arguments after its name.
    Lines args(const std::string &words, std::vector<std::string> env = {"A=1"}) const
    {
        harness::Result r = run("startup_probe", words, env);
        EXPECT_EQ(r.status, 0u) << words.substr(0, 60);
        Lines v;
        size_t pos = 0;
        // Each "argv=" line gives one argument, taken up to its newline.
        while ((pos = r.out.find("argv=", pos)) != std::string::npos) {
            size_t nl = r.out.find('\n', pos);
            v.push_back(r.out.substr(pos + 5, nl - pos - 5));
            pos = nl;
        }
        // The first entry is the probe's own name, so only the expanded operands are returned.
        if (!v.empty())
            v.erase(v.begin());
        return v;
    }
};

TEST(GlobStartup, UnquotedWordsExpandSortedQuotedOnesStay)
{
    Folder f;
    for (const char *n : {"b.c", "a.c", "B.h", ".hid.c"})
        f.file(n);
    // Words whose only wildcard is quoted stay as typed with the quotes removed, while "*".c*
    // still expands; .hid.c is skipped for its leading period, and none*.zz, matching nothing, is
    // kept.
    EXPECT_EQ(f.args("*.c \"*.c\" '*'.c \"*\".c* none*.zz x"),
              (Lines{"a.c", "b.c", "*.c", "*.c", "a.c", "b.c", "none*.zz", "x"}));
}

TEST(GlobStartup, DualcaseSetToAnythingStopsFolding)
{
    Folder f;
    f.file("readme.txt");
    f.file("NOTES.TXT");
    // By default matching folds case, so both files match, sorted as NOTES.TXT before readme.txt;
    // DUALCASE, even empty, makes matching exact.
    EXPECT_EQ(f.args("*.TXT"), (Lines{"NOTES.TXT", "readme.txt"}));
    EXPECT_EQ(f.args("*.TXT", {"A=1", "DUALCASE="}), (Lines{"NOTES.TXT"}));
    EXPECT_EQ(f.args("*.txt", {"DUALCASE=1"}), (Lines{"readme.txt"}));
}

TEST(GlobStartup, DotEntriesOnlyForPatternsWithALeadingPeriod)
{
    Folder f;
    f.folder("d");
    f.file("d\\.hid");
    f.file("d\\x");
    // Only "d/.*" reaches .hid: "?", "[.]" and "!(x)" never match a leading period, so those words
    // stay literal or match x alone.
    EXPECT_EQ(f.args("d/* d/?hid d/[.]hid d/!(x)*"), (Lines{"d/x", "d/?hid", "d/[.]hid", "d/x"}));
    EXPECT_EQ(f.args("d/.*"), (Lines{"d/.", "d/..", "d/.hid"}));
}

TEST(GlobStartup, MiddleComponentOverTwoHundredFolders)
{
    Folder f;
    f.folder("src");
    f.file("src\\notes");  // a file where a folder is expected
    Lines want;
    for (int i = 0; i < 200; ++i) {
        char name[16];
        snprintf(name, sizeof name, "d%03d", i);
        f.folder(std::string("src\\") + name);
        // Indices 3, 13, ... 193 get main.c: 20 matches expected, in folder order and with
        // backslashes kept; the file src\notes is passed over.
        if (i % 10 == 3) {
            f.file(std::string("src\\") + name + "\\main.c");
            want.push_back(std::string("src\\") + name + "\\main.c");
        }
    }
    EXPECT_EQ(f.args("src\\*\\main.c"), want);
}

TEST(GlobStartup, MissingFolderAndHostileWordsKeptAsTyped)
{
    Folder f;
    f.file("a");
    std::string stars(10000, '*');
    std::string nested;
    for (int i = 0; i < 1000; ++i)
        nested += "*(";
    nested += "b" + std::string(1000, ')');
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(f.args("nosuch/*.c " + stars + "x " + nested),
              (Lines{"nosuch/*.c", stars + "x", nested}));
    // The three hostile words must come back unchanged in under ten seconds, bounding the
    // matcher's work on 10000 stars and 1000 nested groups.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 10.0);
}

TEST(GlobStartup, CmpComparesExpandedOperands)
{
    Folder f;
    f.file("one.dat", "same\n");
    f.file("two.dat", "sane\n");
    harness::Result r = f.run("cmp", "*.dat");
    // "*.dat" expands to one.dat two.dat; "same" and "sane" first differ at the third byte, giving
    // status 1.
    EXPECT_EQ(r.out, "one.dat two.dat differ: char 3, line 1\r\n");
    EXPECT_EQ(r.status, 1u);
    r = f.run("cmp", "'*.dat' two.dat");  // quoted: no such file
    EXPECT_EQ(r.err, "cmp: *.dat: " + support::system_text(ERROR_FILE_NOT_FOUND) + "\r\n");
    EXPECT_EQ(r.status, 3u);
}

} // namespace

// which run as a real program with a search path of the test's own: what
// counts as a command, the names printed, the statuses, where the search
// path comes from. The order of candidates is tested in the unit tests.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

struct Which : harness::Workspace {
    Which() : Workspace("which") {}
    // Runs with PATH (none when empty) and `extra` instead of the inherited
    // search path and root.
    harness::Result run_with(const std::string &words, const std::string &path,
                             const std::string &extra = "") const
    {
        harness::Run how;
        how.command_line = "which " + words;
        how.cwd = dir;
        how.env.emplace();
        for (const std::string &e : harness::inherited_env())
            if (_strnicmp(e.c_str(), "PATH=", 5) && _strnicmp(e.c_str(), "ROOTDIR=", 8))
                how.env->push_back(e);
        if (!path.empty())
            how.env->push_back("PATH=" + path);
        if (!extra.empty())
            how.env->push_back(extra);
        return harness::run(harness::program("which"), how);
    }
    void folder(const std::string &name) const { CreateDirectoryA(path(name).c_str(), nullptr); }
};

TEST(Which, UsageOnStandardOutput)
{
    Which t;
    for (const char *words : {"", "-a", "-z foo"}) {
        auto r = t.run_with(words, "x");
        EXPECT_EQ(r.out, "Usage: which [-a] command ...\r\n") << words;
        EXPECT_EQ(r.status, 1u) << words;
    }
}

TEST(Which, MatchesAndStatuses)
{
    Which t;
    t.folder("p");
    t.folder("bar.exe");  // a folder is no command
    for (const char *f : {"foo.exe", "p\\foo.com", "p\\foo.exe", "p\\foo", "ls.bat"})
        t.file(f, "");
    std::string p = t.path("p");
    const struct {
        std::string words, out;
        unsigned status;
    } rows[] = {
        {"foo", "foo.exe\r\n", 0},
        {"-a foo", "foo.exe\r\n" + p + "/foo.com\r\n" + p + "/foo.exe\r\n", 0},
        {"p/foo", "p/foo.com\r\n", 0},
        {"bar", "", 1},
        {"ls nosuch", "ls.bat\r\n", 1},
        {"nosuch ls", "ls.bat\r\n", 1},
    };
    for (const auto &row : rows) {
        auto r = t.run_with(row.words, ";" + p + ";;");
        EXPECT_EQ(r.out, row.out) << row.words;
        EXPECT_EQ(r.err, "") << row.words;
        EXPECT_EQ(r.status, row.status) << row.words;
    }
}

// Candidates far beyond what the system can open are built whole and not
// found; the search goes on past them.
TEST(Which, HugeSearchPath)
{
    Which t;
    t.folder("p");
    t.file("p\\foo.bat", "");
    std::string path;
    for (int i = 0; i < 1000; ++i)
        path += "e" + std::to_string(i) + ";";
    path += std::string(5000, 'x') + ";" + t.path("p");
    auto r = t.run_with("foo " + std::string(400, 'n'), path);
    EXPECT_EQ(r.out, t.path("p") + "/foo.bat\r\n");
    EXPECT_EQ(r.status, 1u);
}

// Without PATH: the installation folder under the emulated root (given with
// both separators), then the system's folders, all with "/".
TEST(Which, DefaultSearchPathUnderTheRoot)
{
    Which t;
    t.folder("root");
    t.folder("root\\norvnt");
    t.file("root\\norvnt\\tool.exe", "");
    char sys[MAX_PATH], win[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    GetWindowsDirectoryA(win, MAX_PATH);
    // Windows 95: the Windows folder, then its COMMAND folder.
    std::string system;
    if (!(GetVersion() & 0x80000000u) &&
        GetFileAttributesA((std::string(sys) + "\\notepad.exe").c_str()) != INVALID_FILE_ATTRIBUTES)
        system += std::string(sys) + "/notepad.exe\r\n";
    system += std::string(win) + "/notepad.exe\r\n";
    for (char &c : system)
        if (c == '\\')
            c = '/';
    std::string expected = t.path("root") + "/norvnt/tool.exe\r\n" + system;
    auto r = t.run_with("-a tool notepad", "", "ROOTDIR=" + t.path("root") + "/");
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0u);
}

} // namespace

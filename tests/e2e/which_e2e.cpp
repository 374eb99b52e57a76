// which run as a real program, with a search path and environment of the
// test's own: the order of the search, what counts as a command, the
// printed names and the statuses.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

struct Which : harness::Workspace {
    Which() : Workspace("which") {}
    // Runs with PATH (unless empty) and `extra` instead of the inherited
    // search path.
    harness::Result run_with(const std::string &words, const std::string &path,
                             std::vector<std::string> extra = {}) const
    {
        harness::Run how;
        how.command_line = "which " + words;
        how.cwd = dir;
        std::vector<std::string> env;
        for (const std::string &e : harness::inherited_env())
            if (_strnicmp(e.c_str(), "PATH=", 5) && _strnicmp(e.c_str(), "ROOTDIR=", 8))
                env.push_back(e);
        if (!path.empty())
            env.push_back("PATH=" + path);
        env.insert(env.end(), extra.begin(), extra.end());
        how.env = env;
        return harness::run(harness::program("which"), how);
    }
    void folder(const std::string &name) const { CreateDirectoryA(path(name).c_str(), nullptr); }
};

const char *const USAGE = "Usage: which [-a] command ...\r\n";

std::string slashes(std::string s)
{
    for (char &c : s)
        if (c == '\\')
            c = '/';
    return s;
}

TEST(Which, UsageOnStandardOutput)
{
    Which t;
    for (const char *words : {"", "-a", "-z foo"}) {
        auto r = t.run_with(words, "x");
        EXPECT_EQ(r.out, USAGE) << words;
        EXPECT_EQ(r.status, 1u) << words;
    }
}

TEST(Which, CurrentFolderFirstThenThePath)
{
    Which t;
    t.folder("p");
    t.file("foo.exe", "");
    t.file("p\\foo.exe", "");
    std::string p = t.path("p");
    auto r = t.run_with("foo", p);
    EXPECT_EQ(r.out, "foo.exe\r\n");
    EXPECT_EQ(r.status, 0u);
    r = t.run_with("-a foo", p);
    EXPECT_EQ(r.out, "foo.exe\r\n" + p + "/foo.exe\r\n");
    // Empty elements do not repeat the current folder's match.
    r = t.run_with("-a -a foo", ";" + p + ";;");
    EXPECT_EQ(r.out, "foo.exe\r\n" + p + "/foo.exe\r\n");
    EXPECT_EQ(r.err, "");
}

TEST(Which, ExtensionsInOrderNeverBare)
{
    Which t;
    t.folder("q");
    for (const char *f : {"q\\foo", "q\\foo.exe", "q\\foo.com", "foo.sh", "bar", "q\\baz.cmd"})
        t.file(f, "");
    t.folder("bar.exe");  // a folder is no command
    std::string q = t.path("q");
    auto r = t.run_with("foo", q);
    EXPECT_EQ(r.out, q + "/foo.com\r\n");
    r = t.run_with("-a foo", q);
    EXPECT_EQ(r.out, q + "/foo.com\r\n" + q + "/foo.exe\r\n");
    r = t.run_with("foo.sh baz", q);
    EXPECT_EQ(r.out, "foo.sh\r\n" + q + "/baz.cmd\r\n");
    EXPECT_EQ(r.status, 0u);
    r = t.run_with("bar", q);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1u);
    // A name with "/" is tried alone; one with "\" is searched for.
    r = t.run_with("q/foo", t.dir);
    EXPECT_EQ(r.out, "q/foo.com\r\n");
    r = t.run_with("-a q\\foo", t.dir);
    EXPECT_EQ(r.out, "q\\foo.com\r\nq\\foo.exe\r\n" + t.dir + "/q\\foo.com\r\n" + t.dir +
                         "/q\\foo.exe\r\n");
}

TEST(Which, AnyNameNotFoundGivesOne)
{
    Which t;
    t.file("ls.exe", "");
    for (const char *words : {"ls nosuch", "nosuch ls"}) {
        auto r = t.run_with(words, t.dir);
        EXPECT_EQ(r.out, "ls.exe\r\n") << words;
        EXPECT_EQ(r.err, "") << words;
        EXPECT_EQ(r.status, 1u) << words;
    }
}

// Candidates far beyond what the system can open are built whole and
// simply not found; the search goes on past them.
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
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1u);
}

// Without PATH the default search path: the installation folder under the
// emulated root, then the system's folders, all with "/".
TEST(Which, DefaultSearchPathUnderTheRoot)
{
    Which t;
    t.folder("root");
    t.folder("root\\norvnt");
    t.file("root\\norvnt\\tool.exe", "");
    t.folder("cwd");
    char sys[MAX_PATH], win[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    GetWindowsDirectoryA(win, MAX_PATH);
    bool win95 = (GetVersion() & 0x80000000u) != 0;
    std::string root = t.path("root") + "/";  // both separators; the last one goes
    auto r = t.run_with("-a tool notepad", "", {"ROOTDIR=" + root});
    std::string expected = t.path("root") + "/norvnt/tool.exe\r\n";
    if (!win95 && GetFileAttributesA((std::string(sys) + "\\notepad.exe").c_str()) !=
                      INVALID_FILE_ATTRIBUTES)
        expected += slashes(sys) + "/notepad.exe\r\n";
    expected += slashes(win) + "/notepad.exe\r\n";  // then WINDIR/COMMAND on Windows 95
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.status, 0u);
}

} // namespace

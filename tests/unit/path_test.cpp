#include <gtest/gtest.h>
#include <string>

#include "runtime/errno.h"
#include "runtime/heap.h"
#include "runtime/path.h"
#include "runtime/startup.h"
#include "runtime/win32.h"

namespace norv {
namespace {

TEST(PathPure, DriveOfDirectory)
{
    struct { const char *dir; int drive; } rows[] = {
        {"C:\\x", 2}, {"c:\\", 2}, {"z:", 25}, {"A:", 0},
        {"\\\\srv\\share", -1},  // a UNC directory has no drive (not 27)
        {"", -1}, {"C", -1}, {"1:\\", -1}, {"[:\\", -1},
    };
    for (auto &r : rows)
        EXPECT_EQ(drive_of_directory(r.dir), r.drive) << r.dir;
}

TEST(PathPure, VolumeRoot)
{
    struct { const char *path, *cwd, *root; } rows[] = {
        {"d:/x", nullptr, "d:\\"},
        {"Q:", nullptr, "Q:\\"},
        {"//host/share/dir", nullptr, "//host/share\\"},
        {"\\/host\\share", nullptr, "\\/host\\share\\"},
        {"//host", nullptr, nullptr},
        {"//host/", nullptr, nullptr},
        {"///share", nullptr, nullptr},
        {"x/y", "C:\\w", "C:\\"},
        {"/x", "\\\\srv\\sh\\d", "\\\\srv\\sh\\"},
        {nullptr, "e:\\", "e:\\"},
        {"x", "", nullptr},
    };
    for (auto &r : rows) {
        char *root = volume_root_on(r.path, r.cwd);
        SCOPED_TRACE(r.path ? r.path : "(null)");
        if (!r.root) {
            EXPECT_EQ(root, nullptr);
            continue;
        }
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root, r.root);
        // The block holds the whole text: a share name that ends the path
        // gains its "\" within the copy.
        EXPECT_GE(HeapSize(GetProcessHeap(), 0, root), strlen(root) + 1);
        free(root);
    }
}

TEST(PathPure, FoldingRule)
{
    struct { bool queried; uint32_t flags, max; const char *fs; bool fold; } rows[] = {
        {false, 0, 0, "", true},         // no answer from the volume
        {true, 0x0, 12, "FAT", true},    // 8.3, case not preserved
        {true, 0x2, 12, "FAT", false},   // case preserved
        {true, 0x0, 255, "FAT", false},  // long names
        {true, 0x0, 12, "AS400", false},
        {true, 0x0, 12, "as400", true},  // the name is compared exactly
        {true, 0xA, 255, "NTFS", false},
    };
    for (auto &r : rows)
        EXPECT_EQ(folding_rule(r.queried, r.flags, r.max, r.fs), r.fold) << r.fs << r.max;
}

TEST(PathPure, FoldName)
{
    char name[] = "README.Txt\x8E\x80";  // code page 437: A umlaut, C cedilla
    EXPECT_EQ(fold_name(name), name);
    EXPECT_STREQ(name, "readme.txt\x84\x87");
    EXPECT_EQ(fold_name(nullptr), nullptr);
}

TEST(PathVolume, NamesNeedFoldingAsksTheVolume)
{
    EXPECT_EQ(names_need_folding("C:\\windows"), 0);  // case-preserving volume
    EXPECT_EQ(names_need_folding("//host"), 1);       // no volume root
}

// Current directories: each case starts and ends in the same directory and
// with a drive_dirs list of its own.
class PathCwd : public testing::Test {
protected:
    char saved_cwd[MAX_PATH + 1];
    char **saved_dirs;
    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof saved_cwd, saved_cwd);
        saved_dirs = drive_dirs;
        drive_dirs = static_cast<char **>(malloc(2 * sizeof(char *)));
        drive_dirs[0] = strdup("=C:=C:\\old");
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(saved_cwd);
        drive_dirs = saved_dirs;
    }
    static std::string env(const char *name)
    {
        char value[MAX_PATH + 1] = "";
        GetEnvironmentVariableA(name, value, sizeof value);
        return value;
    }
    static std::string cwd()
    {
        char now[MAX_PATH + 1] = "";
        GetCurrentDirectoryA(sizeof now, now);
        return now;
    }
    int entries_for(const char *prefix)
    {
        int n = 0;
        for (char **p = drive_dirs; *p; ++p)
            n += strncmp(*p, prefix, strlen(prefix)) == 0;
        return n;
    }
};

TEST_F(PathCwd, ChdirKeepsOneDriveEntry)
{
    ASSERT_EQ(chdir("c:/windows"), 0);
    EXPECT_EQ(env("=C:"), "C:\\windows");
    ASSERT_EQ(chdir("C:\\windows\\system32"), 0);
    EXPECT_EQ(env("=C:"), "C:\\windows\\system32");
    EXPECT_EQ(entries_for("=C:="), 1);
    EXPECT_STREQ(drive_dirs[0], "=C:=C:\\windows\\system32");
    EXPECT_EQ(current_drive(), 2);
    ASSERT_EQ(set_drive_dir("=Z:", "Z:\\tmp"), 1);
    EXPECT_STREQ(drive_dirs[1], "=Z:=Z:\\tmp");
    EXPECT_EQ(drive_dirs[2], nullptr);
}

TEST_F(PathCwd, ChdirRefusesANameThatDoesNotFit)
{
    ASSERT_EQ(chdir("C:\\"), 0);
    // The first 260 characters name C:\windows; the rest a missing folder.
    std::string name = "C:\\windows";
    while (name.size() < 260)
        name += "\\.";
    name.resize(260);
    if (name.back() == '\\')
        name.back() = '.';
    name += "\\missing";
    errno = 0;
    EXPECT_EQ(chdir(name.c_str()), -1);
    EXPECT_EQ(errno, E_NAMETOOLONG);
    EXPECT_EQ(cwd(), "C:\\");
    errno = 0;
    EXPECT_EQ(chdir("C:\\no such folder"), -1);
    EXPECT_NE(errno, 0);
}

TEST_F(PathCwd, GetcwdDriveLeavesTheDirectoryAlone)
{
    char out[MAX_PATH + 1];
    ASSERT_EQ(chdir("C:\\windows\\system32"), 0);
    ASSERT_EQ(getcwd_drive(0, out), 0);
    EXPECT_STREQ(out, "windows\\system32");
    ASSERT_EQ(getcwd_drive(3, out), 0);
    EXPECT_STREQ(out, "windows\\system32");
    ASSERT_EQ(set_drive_dir("=Z:", "Z:\\tmp"), 1);
    ASSERT_EQ(getcwd_drive(26, out), 0);
    EXPECT_STREQ(out, "tmp");
    EXPECT_EQ(cwd(), "C:\\windows\\system32");
    ASSERT_EQ(chdir("C:\\"), 0);
    ASSERT_EQ(getcwd_drive(0, out), 0);
    EXPECT_STREQ(out, "");
    for (int bad : {27, -1}) {
        errno = 0;
        EXPECT_EQ(getcwd_drive(bad, out), -1);
        EXPECT_EQ(errno, 15);
    }
}

} // namespace
} // namespace norv

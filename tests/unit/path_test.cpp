/*
 * Tests the path helpers: the pure functions for a directory's drive number, a path's volume root
 * and the case-folding rule, then chdir, set_drive_dir and getcwd_drive against the process's real
 * current directory. The PathCwd fixture saves the current directory before each test and swaps in
 * a drive_dirs list holding only a C: entry, restoring both afterwards so the tests do not see
 * each other's changes.
 */
#include <gtest/gtest.h>
#include <string>

#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/fs/path.h"
#include "runtime/base/process.h"
#include "runtime/base/win32.h"

namespace norv {
namespace {

TEST(PathPure, DriveOfDirectory)
{
    // Drive numbers count from A as 0, so C is 2 and z is 25; UNC paths, empty text and a
    // non-letter all give -1.
    struct { const char *dir; int drive; } rows[] = {
        {"C:\\x", 2}, {"z:", 25}, {"\\\\srv\\share", -1} /* not 27 */, {"", -1}, {"1:\\", -1},
    };
    for (auto &r : rows)
        EXPECT_EQ(drive_of_directory(r.dir), r.drive) << r.dir;
}

TEST(PathPure, VolumeRoot)
{
    // A path without a drive, or a null path, takes its root from cwd; "//host" with no share part
    // yields null.
    struct { const char *path, *cwd, *root; } rows[] = {
        {"d:/x", nullptr, "d:\\"}, {"//host/share/dir", nullptr, "//host/share\\"},
        {"\\/host\\share", nullptr, "\\/host\\share\\"}, {"//host", nullptr, nullptr},
        {"//host/", nullptr, nullptr}, {"x/y", "C:\\w", "C:\\"},
        {"/x", "\\\\srv\\sh\\d", "\\\\srv\\sh\\"}, {nullptr, "e:\\", "e:\\"},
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
        // The "\" added after a share name that ends the path is inside the block.
        EXPECT_GE(HeapSize(GetProcessHeap(), 0, root), strlen(root) + 1);
        // volume_root_on returns a heap block that the caller frees.
        free(root);
    }
}

TEST(PathPure, FoldingRule)
{
    // Folding is wanted when the volume was not queried, or when flag 0x2 is clear, the name limit
    // is 12 and the file system name is not "AS400" in that exact case.
    struct { bool queried; uint32_t flags, max; const char *fs; bool fold; } rows[] = {
        {false, 0, 0, "", true},          {true, 0x0, 12, "FAT", true},
        {true, 0x2, 12, "FAT", false},    {true, 0x0, 255, "FAT", false},
        {true, 0x0, 12, "AS400", false},  {true, 0x0, 12, "as400", true},
    };
    for (auto &r : rows)
        EXPECT_EQ(folding_rule(r.queried, r.flags, r.max, r.fs), r.fold) << r.fs << r.max;
    EXPECT_EQ(names_need_folding("C:\\windows"), 0);  // Wine: case preserved
    EXPECT_EQ(names_need_folding("//host"), 1);       // no volume root
    char name[] = "README.Txt\x8E";                   // code page 437: A umlaut
    EXPECT_STREQ(fold_name(name), "readme.txt\x84");
    EXPECT_EQ(fold_name(nullptr), nullptr);
}

// Each case starts and ends in the same directory, with a drive_dirs list
// of its own.
class PathCwd : public testing::Test {
protected:
    char saved_cwd[MAX_PATH + 1];
    char **saved_dirs = drive_dirs;
    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof saved_cwd, saved_cwd);
        drive_dirs = static_cast<char **>(malloc(2 * sizeof(char *)));
        drive_dirs[0] = strdup("=C:=C:\\old");
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(saved_cwd);
        drive_dirs = saved_dirs;
    }
    static std::string cwd()
    {
        char now[MAX_PATH + 1] = "";
        GetCurrentDirectoryA(sizeof now, now);
        return now;
    }
};

// chdir rewrites both the "=C:" environment variable and the matching drive_dirs entry in place;
// set_drive_dir appends a new drive's entry and keeps a null after it.
TEST_F(PathCwd, ChdirReplacesTheDriveEntry)
{
    ASSERT_EQ(chdir("c:/windows/system32"), 0);
    char value[MAX_PATH] = "";
    GetEnvironmentVariableA("=C:", value, sizeof value);
    EXPECT_STREQ(value, "C:\\windows\\system32");
    EXPECT_STREQ(drive_dirs[0], "=C:=C:\\windows\\system32");
    EXPECT_EQ(drive_dirs[1], nullptr);
    EXPECT_EQ(current_drive(), 2);
    ASSERT_EQ(set_drive_dir("=Z:", "Z:\\tmp"), 1);
    EXPECT_STREQ(drive_dirs[1], "=Z:=Z:\\tmp");
    EXPECT_EQ(drive_dirs[2], nullptr);
}

TEST_F(PathCwd, ChdirRefusesANameThatDoesNotFit)
{
    ASSERT_EQ(chdir("C:\\"), 0);
    // Its first 260 characters name C:\windows; the rest a missing folder.
    std::string name = "C:\\windows";
    while (name.size() < 259)
        name += "\\.";
    name.resize(259);
    name += ".\\missing";
    errno = 0;
    EXPECT_EQ(chdir(name.c_str()), -1);
    EXPECT_EQ(errno, E_NAMETOOLONG);
    EXPECT_EQ(cwd(), "C:\\");
}

TEST_F(PathCwd, GetcwdDriveLeavesTheDirectoryAlone)
{
    char out[MAX_PATH + 1];
    ASSERT_EQ(chdir("C:\\windows\\system32"), 0);
    ASSERT_EQ(set_drive_dir("=Z:", "Z:\\tmp"), 1);
    // Here drive numbers count from A as 1, so 3 is C and 26 is Z, while 0 means the current
    // drive; the result omits the drive and its leading backslash, so the root gives an empty
    // string.
    struct { int drive; const char *dir; } rows[] = {{0, "windows\\system32"}, {3, "windows\\system32"}, {26, "tmp"}};
    for (auto &r : rows) {
        ASSERT_EQ(getcwd_drive(r.drive, out), 0);
        EXPECT_STREQ(out, r.dir);
    }
    EXPECT_EQ(cwd(), "C:\\windows\\system32");
    ASSERT_EQ(chdir("C:\\"), 0);
    ASSERT_EQ(getcwd_drive(0, out), 0);
    EXPECT_STREQ(out, "");
    errno = 0;
    EXPECT_EQ(getcwd_drive(27, out), -1);
    EXPECT_EQ(errno, 15);  // ERROR_INVALID_DRIVE
}

} // namespace
} // namespace norv

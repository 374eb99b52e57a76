// Directory streams on real folders, on both families.
#include <gtest/gtest.h>
#include <windows.h>
#include <set>
#include <string>
#include <vector>

#include "runtime/dirent.h"
#include "runtime/errno.h"
#include "scratch_dir.h"

namespace norv {
namespace {

const int SENTINEL = 424242;

// Reads a stream to its end; errno is the sentinel before and is returned.
std::vector<std::string> read_all(DIR *d, int *errno_after)
{
    std::vector<std::string> names;
    errno = SENTINEL;
    while (struct dirent *e = readdir(d))
        names.push_back(e->d_name);
    *errno_after = errno;
    return names;
}

TEST(DirStream, ListsEveryEntryAndEndsWithErrnoUntouched)
{
    ScratchDir s("dirent");
    s.file("b.txt");
    s.file("A File");
    s.folder("sub");
    DIR *d = opendir(s.path().c_str());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dir_path(d), std::string(s.path()).append(1, '\\'));
    int after;
    std::vector<std::string> names = read_all(d, &after);
    EXPECT_EQ(after, SENTINEL);
    std::multiset<std::string> got(names.begin(), names.end());
    EXPECT_EQ(got, (std::multiset<std::string>{".", "..", "A File", "b.txt", "sub"}));
    // The stored case stays, and further reads keep saying "the end".
    errno = SENTINEL;
    EXPECT_EQ(readdir(d), nullptr);
    EXPECT_EQ(readdir(d), nullptr);
    EXPECT_EQ(errno, SENTINEL);
    EXPECT_EQ(closedir(d), 0);
}

TEST(DirStream, OpenFailures)
{
    ScratchDir s("dirent_fail");
    std::string file = s.file("plain");
    struct {
        std::string path;
        int error;
    } rows[] = {
        {s / "missing", 3},
        {file, 3},
        {std::string(file).append(1, '\\'), 3},
        {"", 3},
        {std::string(256, 'a'), E_NAMETOOLONG},
        {std::string(300, 'a').append(1, '\\'), E_NAMETOOLONG},
    };
    for (const auto &r : rows) {
        errno = 0;
        EXPECT_EQ(opendir(r.path.c_str()), nullptr) << r.path;
        EXPECT_EQ(errno, r.error) << r.path;
    }
}

// The path, the separator it may need and "*.*" fill 260 bytes exactly.
TEST(DirStream, LongestPathsOpenAndList)
{
    ScratchDir s("dirent_long");
    std::string p = s.path();
    ASSERT_LT(p.size(), 250u);
    while (p.size() < 255) {
        size_t left = 255 - p.size() - 1;  // one for the separator
        size_t n = left < 100 ? left : 100;
        if (left - n == 1)
            --n;  // never leave room for a separator without a name
        p.append(1, '\\').append(n, 'd');
        ASSERT_TRUE(CreateDirectoryA(p.c_str(), nullptr)) << p.size();
    }
    ASSERT_EQ(p.size(), 255u);
    for (char end : {'\0', '\\', '/'}) {
        std::string path = p;
        if (end)
            path.append(1, end);
        DIR *d = opendir(path.c_str());
        ASSERT_NE(d, nullptr) << path.size();
        EXPECT_EQ(dir_path_length(d), 256u);
        int after;
        std::vector<std::string> names = read_all(d, &after);
        EXPECT_EQ(after, SENTINEL);
        EXPECT_EQ(names.size(), 2u);  // "." and ".."
        closedir(d);
    }
    errno = 0;
    EXPECT_EQ(opendir(p.append(1, 'x').c_str()), nullptr);
    EXPECT_EQ(errno, E_NAMETOOLONG);
}

// A bare drive lists that drive's current directory.
TEST(DirStream, BareDriveListsItsCurrentDirectory)
{
    ScratchDir s("dirent_drive");
    s.file("only-here");
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(s.path().c_str()));
    DIR *d = opendir(s.path().substr(0, 2).c_str());
    SetCurrentDirectoryA(saved);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dir_path(d), s.path().substr(0, 2));
    ASSERT_TRUE(SetCurrentDirectoryA(s.path().c_str()));
    int after;
    std::vector<std::string> names = read_all(d, &after);
    SetCurrentDirectoryA(saved);
    closedir(d);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "only-here"}));
}

// A listing that fails says so through errno; a stream never read closes.
TEST(DirStream, FailedListingSetsErrno)
{
    ScratchDir s("dirent_gone");
    std::string sub = s.folder("sub");
    DIR *d = opendir(sub.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(RemoveDirectoryA(sub.c_str()));
    errno = SENTINEL;
    EXPECT_EQ(readdir(d), nullptr);
    EXPECT_NE(errno, SENTINEL);
    EXPECT_GT(errno, 0);
    EXPECT_EQ(closedir(d), 0);

    DIR *unread = opendir(s.path().c_str());
    ASSERT_NE(unread, nullptr);
    SetLastError(0);
    EXPECT_EQ(closedir(unread), 0);
    EXPECT_EQ(GetLastError(), 0u);  // no FindClose on an invalid handle
    errno = 0;
    EXPECT_EQ(closedir(nullptr), -1);
    EXPECT_EQ(errno, W_INVALID_HANDLE);
}

} // namespace
} // namespace norv

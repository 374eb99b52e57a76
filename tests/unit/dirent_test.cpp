// Directory streams on real folders, on both families. (A listing of 10,000
// entries is checked by tests/shell/dirent_big.sh.)
#include <gtest/gtest.h>
#include <windows.h>
#include <set>
#include <string>

#include "runtime/fs/dirent.h"
#include "runtime/base/errno.h"
#include "support/files.h"

namespace norv {
namespace {

const int UNTOUCHED = 424242;

// The names of a stream read to its end, and errno after the last read.
std::multiset<std::string> read_all(DIR *d, int *errno_after)
{
    std::multiset<std::string> names;
    errno = UNTOUCHED;
    while (struct dirent *e = readdir(d))
        names.insert(e->d_name);
    *errno_after = errno;
    return names;
}

TEST(DirStream, ListsEveryEntryThenEndsWithErrnoUntouched)
{
    support::ScratchDir s("dirent");
    s.make("A File");
    s.make("sub", 0, true);
    for (const char *end : {"", "/"}) {
        DIR *d = opendir((s.path + end).c_str());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(dir_path(d), s.path + (*end ? "/" : "\\"));
        int after;
        EXPECT_EQ(read_all(d, &after), (std::multiset<std::string>{".", "..", "A File", "sub"}));
        EXPECT_EQ(after, UNTOUCHED);
        EXPECT_EQ(readdir(d), nullptr);  // and so on after the end
        EXPECT_EQ(errno, UNTOUCHED);
        EXPECT_EQ(closedir(d), 0);
    }
    for (const std::string &p : {s / "missing", s / "A File", std::string(300, 'a')}) {
        errno = 0;
        EXPECT_EQ(opendir(p.c_str()), nullptr);
        EXPECT_EQ(errno, p.size() == 300 ? (int)E_NAMETOOLONG : (int)W_PATH_NOT_FOUND) << p;
    }
}

TEST(DirStream, BareDriveListsItsCurrentDirectory)
{
    support::ScratchDir s("dirent_drive");
    s.make("only-here");
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(s.path.c_str()));
    DIR *d = opendir(s.path.substr(0, 2).c_str());
    int after = 0;
    std::multiset<std::string> names;
    if (d)
        names = read_all(d, &after);
    SetCurrentDirectoryA(saved);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dir_path(d), s.path.substr(0, 2));
    closedir(d);
    EXPECT_EQ(names, (std::multiset<std::string>{".", "..", "only-here"}));
}

// A listing that fails says so through errno; a stream never read closes
// without handing the system an invalid search handle.
TEST(DirStream, FailedListingSetsErrno)
{
    support::ScratchDir s("dirent_gone");
    std::string sub = s.make("sub", 0, true);
    DIR *d = opendir(sub.c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(RemoveDirectoryA(sub.c_str()));
    errno = UNTOUCHED;
    EXPECT_EQ(readdir(d), nullptr);
    EXPECT_EQ(errno, W_PATH_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(closedir(d), 0);
    EXPECT_EQ(GetLastError(), 0u);
}

} // namespace
} // namespace norv

// Directory and attribute changes on real files, on both families. Wine
// keeps read-only, hidden and system of files and hidden and system of
// directories; what it cannot keep is checked in fsrules_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/fs/fsops.h"
#include "runtime/base/platform.h"
#include "support/files.h"

namespace norv {
namespace {

const DWORD RO = FILE_ATTRIBUTE_READONLY, HID = FILE_ATTRIBUTE_HIDDEN,
            SYS = FILE_ATTRIBUTE_SYSTEM, DIRECTORY = FILE_ATTRIBUTE_DIRECTORY;
DWORD attributes(const std::string &p) { return GetFileAttributesA(p.c_str()) & ~0x20u; }

// Holds a file or folder open without sharing: deletes and opens of it fail.
struct Held {
    explicit Held(const std::string &p)
        : h(CreateFileA(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
    ~Held() { CloseHandle(h); }
    HANDLE h;
};

struct stat status(const std::string &p)
{
    struct stat st = {};
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st;
}

class FsOps : public testing::Test {
protected:
    support::ScratchDir s{"fsops"};
    char saved[MAX_PATH];
    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof saved, saved);
        ASSERT_TRUE(SetCurrentDirectoryA(s.path.c_str()));
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(saved);
        umask(0);
    }
};

TEST_F(FsOps, DeletesGoThroughAttributesAndPutThemBackOnFailure)
{
    std::string f = s.make("f", RO | HID | SYS);
    EXPECT_EQ(unlink(f.c_str()), 0);
    EXPECT_EQ(attributes(f), INVALID_FILE_ATTRIBUTES & ~0x20u);

    std::string busy = s.make("busy", RO | HID | SYS);
    {
        Held held(busy);
        errno = 0;
        EXPECT_EQ(unlink(busy.c_str()), -1);
        EXPECT_EQ(errno, ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(attributes(busy), RO | HID | SYS);

    std::string dir = s.make("d", HID, true);
    s.make("d\\inside");
    errno = 0;
    EXPECT_EQ(rmdir(dir.c_str()), -1);
    EXPECT_EQ(errno, ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(attributes(dir), DIRECTORY | HID);
}

TEST_F(FsOps, ChmodSetsAttributesAndReportsRefusedCompression)
{
    std::string f = s.make("f");
    struct {
        uint32_t mode;
        DWORD want;
    } rows[] = {{0444, RO}, {0644, 0}, {0666 | S_HIDDEN, HID}, {0444 | S_SYSTEM, RO | SYS}};
    for (const auto &r : rows) {
        ASSERT_EQ(chmod(f.c_str(), r.mode), 0) << std::oct << r.mode;
        EXPECT_EQ(attributes(f), r.want) << std::oct << r.mode;
    }
    // Wine has no compression: a handle that may write gets 50, one that may
    // only read 5 (as on the system, which needs write access for it). The
    // rest of the mode is in place all the same.
    errno = 0;
    EXPECT_EQ(chmod(f.c_str(), 0444 | S_HIDDEN | S_COMPRESSED), -1);
    EXPECT_EQ(errno, ERROR_NOT_SUPPORTED);
    EXPECT_EQ(attributes(f), RO | HID);
}

TEST_F(FsOps, MkdirMaskAndTheSystemsErrors)
{
    umask(022);
    ASSERT_EQ(mkdir("d", 0755 | S_HIDDEN), 0);
    EXPECT_EQ(attributes("d"), DIRECTORY | HID);
    struct {
        std::string path;
        int error;
    } rows[] = {{"d", ERROR_ALREADY_EXISTS}, {"no/d", W_PATH_NOT_FOUND},
                {std::string(300, 'n'), E_NAMETOOLONG}};
    for (const auto &r : rows) {
        errno = 0;
        EXPECT_EQ(mkdir(r.path.c_str(), 0777), -1);
        EXPECT_EQ(errno, r.error);
    }
}

TEST_F(FsOps, UtimeTimesReadBackThroughStat)
{
    std::string f = s.make("f", RO), d = s.make("d", 0, true);
    struct {
        time_t set, stored;
    } rows[] = {
        {1234567891, 1234567890},  // the even second below
        {157766400, DOS_EPOCH},    // 1975
        {2208988800, 2208988800},  // 2040
        {5000000000, DOS_END - 2}, // past 2107
    };
    for (const std::string &p : {f, d}) {
        for (const auto &r : rows) {
            utimbuf times{r.set, r.set};
            ASSERT_EQ(utime(p.c_str(), &times), 0) << p << " " << r.set;
            EXPECT_EQ(status(p).st_mtime, r.stored) << p << " " << r.set;
            EXPECT_EQ(status(p).st_atime, r.stored) << p << " " << r.set;
        }
        utimbuf keep_access{EMPTY_DOS_TIME, 1600000000};
        ASSERT_EQ(utime(p.c_str(), &keep_access), 0);
        EXPECT_EQ(status(p).st_atime, DOS_END - 2) << p;
        EXPECT_EQ(status(p).st_mtime, 1600000000) << p;
    }
    EXPECT_EQ(attributes(f), RO);

    time_t before = time(nullptr);
    ASSERT_EQ(utime(f.c_str(), nullptr), 0);
    struct stat st = status(f);
    EXPECT_EQ(st.st_atime, st.st_mtime);
    EXPECT_GE(st.st_mtime, before - 2);
    EXPECT_LE(st.st_mtime, time(nullptr));
}

// A directory that cannot be opened: a failure on the NT family, success
// without a change on the Windows 95 family (which cannot open directories).
TEST_F(FsOps, UtimeOfWhatCannotBeOpened)
{
    std::string d = s.make("d", 0, true), f = s.make("f", RO);
    utimbuf times{1600000000, 1600000000};
    Held held_dir(d), held_file(f);
    errno = 0;
    EXPECT_EQ(utime(d.c_str(), &times), is_win95() ? 0 : -1);
    EXPECT_EQ(errno, is_win95() ? 0 : ERROR_SHARING_VIOLATION);
    EXPECT_NE(status(d).st_mtime, 1600000000);
    EXPECT_EQ(utime(f.c_str(), &times), -1);
    EXPECT_EQ(errno, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(attributes(f), RO);
}

TEST_F(FsOps, MakeParentDirectories)
{
    char abc[] = "a/b\\c", dotted[] = "./x/./y/z", bare[] = "c", rooted[] = "/c";
    EXPECT_EQ(make_parent_directories(abc), 0);
    EXPECT_STREQ(abc, "a/b\\c");
    EXPECT_EQ(attributes("a\\b"), DIRECTORY);
    EXPECT_EQ(attributes("a\\b\\c"), INVALID_FILE_ATTRIBUTES & ~0x20u);
    EXPECT_EQ(make_parent_directories(dotted), 0);
    EXPECT_EQ(attributes("x\\y"), DIRECTORY);
    EXPECT_EQ(make_parent_directories(bare), 0);
    EXPECT_EQ(make_parent_directories(rooted), 0);

    umask(0777);  // the owner keeps write permission all the same
    char masked[] = "m/n";
    EXPECT_EQ(make_parent_directories(masked), 0);
    EXPECT_EQ(attributes("m"), DIRECTORY);
    EXPECT_EQ(umask(0), 0777);

    s.make("f");
    char through_file[] = "f/x/y";
    errno = 0;
    EXPECT_EQ(make_parent_directories(through_file), -1);
    EXPECT_EQ(errno, W_PATH_NOT_FOUND);
    EXPECT_STREQ(through_file, "f/x/y");
}

} // namespace
} // namespace norv

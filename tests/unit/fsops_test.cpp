// Directory and attribute changes on real files, on both families. Wine
// keeps read-only, hidden and system of files and hidden and system of
// directories; what it cannot keep is checked in fsrules_test.cpp.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "runtime/errno.h"
#include "runtime/fd.h"
#include "runtime/fsops.h"
#include "runtime/platform.h"
#include "scratch_dir.h"

namespace norv {
namespace {

DWORD attributes(const std::string &p) { return GetFileAttributesA(p.c_str()); }
// The system's text for an error, as strerror gives it: without the line
// end FormatMessageA leaves.
std::string system_text(DWORD code)
{
    char text[512] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    std::string t = text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' '))
        t.pop_back();
    return t;
}

const DWORD RHS = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Holds a file or folder open without sharing, so that deletes and opens of
// it fail with a sharing violation.
struct Held {
    explicit Held(const std::string &p)
        : h(CreateFileA(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
    ~Held() { CloseHandle(h); }
    HANDLE h;
};

class FsOps : public testing::Test {
protected:
    ScratchDir s{"fsops"};
    void TearDown() override { umask(0); }
};

TEST_F(FsOps, UnlinkReadOnlyHiddenSystemFile)
{
    std::string f = s.file("f", RHS);
    ASSERT_EQ(attributes(f) & RHS, RHS);
    EXPECT_EQ(unlink(f.c_str()), 0);
    EXPECT_EQ(attributes(f), INVALID_FILE_ATTRIBUTES);
    errno = 0;
    EXPECT_EQ(unlink(f.c_str()), -1);
    EXPECT_EQ(errno, W_FILE_NOT_FOUND);
}

TEST_F(FsOps, FailedDeletesPutTheAttributesBack)
{
    std::string busy = s.file("busy", RHS);
    {
        Held held(busy);
        ASSERT_NE(held.h, INVALID_HANDLE_VALUE);
        errno = 0;
        EXPECT_EQ(unlink(busy.c_str()), -1);
        EXPECT_EQ(errno, ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(attributes(busy) & RHS, RHS);

    std::string dir = s.folder("d", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    s.file("d\\inside");
    errno = 0;
    EXPECT_EQ(rmdir(dir.c_str()), -1);
    EXPECT_EQ(errno, ERROR_DIR_NOT_EMPTY);
    EXPECT_EQ(strerror(errno), system_text(ERROR_DIR_NOT_EMPTY));
    EXPECT_EQ(attributes(dir), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_SYSTEM);

    ASSERT_TRUE(DeleteFileA((dir + "\\inside").c_str()));
    EXPECT_EQ(rmdir(dir.c_str()), 0);
    EXPECT_EQ(attributes(dir), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FsOps, ChmodSetsWhatWineKeeps)
{
    std::string f = s.file("f");
    struct {
        uint32_t mode;
        DWORD want;
    } rows[] = {
        {0444, FILE_ATTRIBUTE_READONLY},
        {0644, 0},
        {0666 | S_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
        {0444 | S_SYSTEM | S_HIDDEN, RHS},
        {0600, 0},
    };
    for (const auto &r : rows) {
        ASSERT_EQ(chmod(f.c_str(), r.mode), 0) << std::oct << r.mode;
        EXPECT_EQ(attributes(f) & RHS, r.want) << std::oct << r.mode;
    }
    // A mode read by stat and given back restores the attributes.
    SetFileAttributesA(f.c_str(), RHS);
    struct stat st;
    ASSERT_EQ(stat(f.c_str(), &st), 0);
    ASSERT_EQ(chmod(f.c_str(), 0666), 0);
    ASSERT_EQ(chmod(f.c_str(), st.st_mode), 0);
    EXPECT_EQ(attributes(f) & RHS, RHS);
    ASSERT_EQ(chmod(f.c_str(), 0666), 0);

    errno = 0;
    EXPECT_EQ(chmod((s / "missing").c_str(), 0666), -1);
    EXPECT_EQ(errno, W_FILE_NOT_FOUND);
}

// Wine has no compression: it refuses the request with 50 when the handle
// may read and write (and with 5, access denied, when it may only read, as
// the system does). The failure is reported, and the rest of the mode is in
// place all the same, read-only included.
TEST_F(FsOps, RefusedCompressionIsReported)
{
    std::string f = s.file("f");
    errno = 0;
    EXPECT_EQ(chmod(f.c_str(), 0444 | S_HIDDEN | S_COMPRESSED), -1);
    EXPECT_EQ(errno, ERROR_NOT_SUPPORTED);
    EXPECT_EQ(attributes(f) & RHS, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(chmod(f.c_str(), 0666), 0);
}

TEST_F(FsOps, MkdirAppliesTheMask)
{
    umask(022);
    std::string d = s / "d";
    ASSERT_EQ(mkdir(d.c_str(), 0755 | S_HIDDEN), 0);
    EXPECT_EQ(attributes(d), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    errno = 0;
    EXPECT_EQ(mkdir(d.c_str(), 0755), -1);
    EXPECT_EQ(errno, ERROR_ALREADY_EXISTS);
    errno = 0;
    EXPECT_EQ(mkdir((s / "no\\such\\parent").c_str(), 0777), -1);
    EXPECT_EQ(errno, W_PATH_NOT_FOUND);
    std::string name(300, 'n');
    errno = 0;
    EXPECT_EQ(mkdir((s / name).c_str(), 0777), -1);
    EXPECT_EQ(errno, E_NAMETOOLONG);
    EXPECT_STREQ(strerror(errno), "name too long");
}

time_t mtime_of(const std::string &p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_mtime : -1;
}
time_t atime_of(const std::string &p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_atime : -1;
}

TEST_F(FsOps, UtimeStoresTwoSecondTimesReadBackByStat)
{
    std::string f = s.file("f", FILE_ATTRIBUTE_READONLY);
    std::string d = s.folder("d");
    struct {
        time_t set, stored;
    } rows[] = {
        {1234567891, 1234567890},                   // odd: the second before
        {157766400, DOS_EPOCH},                     // 1975
        {2208988800, 2208988800},                   // 2040
        {5000000000, DOS_END - 2},                  // past 2107
    };
    for (const std::string &p : {f, d}) {
        for (const auto &r : rows) {
            utimbuf times{r.set, r.set};
            ASSERT_EQ(utime(p.c_str(), &times), 0) << p << " " << r.set;
            EXPECT_EQ(mtime_of(p), r.stored) << p << " " << r.set;
            EXPECT_EQ(atime_of(p), r.stored) << p << " " << r.set;
        }
        // The empty DOS date keeps the time it stands for.
        utimbuf keep_access{EMPTY_DOS_TIME, 1600000000};
        ASSERT_EQ(utime(p.c_str(), &keep_access), 0);
        EXPECT_EQ(atime_of(p), DOS_END - 2) << p;
        EXPECT_EQ(mtime_of(p), 1600000000) << p;
    }
    EXPECT_EQ(attributes(f) & RHS, FILE_ATTRIBUTE_READONLY);

    time_t before = time(nullptr);
    ASSERT_EQ(utime(f.c_str(), nullptr), 0);
    time_t after = 0, now = time(&after);
    EXPECT_EQ(now, after);
    EXPECT_EQ(mtime_of(f), atime_of(f));
    EXPECT_GE(mtime_of(f), before - 2);
    EXPECT_LE(mtime_of(f), after);

    errno = 0;
    EXPECT_EQ(utime((s / "missing").c_str(), nullptr), -1);
    EXPECT_EQ(errno, W_FILE_NOT_FOUND);
}

// A directory that cannot be opened: a failure on the NT family, success
// without a change on the Windows 95 family (which cannot open directories).
TEST_F(FsOps, UtimeOfADirectoryThatCannotBeOpened)
{
    std::string d = s.folder("d");
    utimbuf first{1600000000, 1600000000};
    ASSERT_EQ(utime(d.c_str(), &first), 0);
    Held held(d);
    ASSERT_NE(held.h, INVALID_HANDLE_VALUE);
    utimbuf later{1700000000, 1700000000};
    errno = 0;
    if (is_win95()) {
        EXPECT_EQ(utime(d.c_str(), &later), 0);
    } else {
        EXPECT_EQ(utime(d.c_str(), &later), -1);
        EXPECT_EQ(errno, ERROR_SHARING_VIOLATION);
    }
    EXPECT_EQ(mtime_of(d), 1600000000);

    // A file that cannot be opened keeps its read-only attribute.
    std::string f = s.file("f", FILE_ATTRIBUTE_READONLY);
    Held busy(f);
    errno = 0;
    EXPECT_EQ(utime(f.c_str(), &later), -1);
    EXPECT_EQ(errno, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(attributes(f) & RHS, FILE_ATTRIBUTE_READONLY);
}

// Relative paths: the test works from inside its scratch folder.
class Parents : public FsOps {
protected:
    char saved[MAX_PATH];
    void SetUp() override
    {
        GetCurrentDirectoryA(sizeof saved, saved);
        ASSERT_TRUE(SetCurrentDirectoryA(s.path().c_str()));
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(saved);
        FsOps::TearDown();
    }
};

TEST_F(Parents, MakesEveryMissingParentButNotThePath)
{
    char path[] = "a/b\\c";
    EXPECT_EQ(make_parent_directories(path), 0);
    EXPECT_STREQ(path, "a/b\\c");
    EXPECT_EQ(attributes("a\\b"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(attributes("a\\b\\c"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(make_parent_directories(path), 0);  // all there already

    char dotted[] = "./x/./y/z";
    EXPECT_EQ(make_parent_directories(dotted), 0);
    EXPECT_EQ(attributes("x\\y"), FILE_ATTRIBUTE_DIRECTORY);

    // The owner's permissions survive a mask that takes them away.
    umask(0777);
    char masked[] = "m/n";
    EXPECT_EQ(make_parent_directories(masked), 0);
    EXPECT_EQ(attributes("m"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(umask(0), 0777);
}

TEST_F(Parents, NothingToMakeOrAFileInTheWay)
{
    char bare[] = "c", rooted[] = "/c";
    EXPECT_EQ(make_parent_directories(bare), 0);
    EXPECT_EQ(make_parent_directories(rooted), 0);
    EXPECT_STREQ(rooted, "/c");

    s.file("f");
    char through_file[] = "f/x", deeper[] = "f/x/y";
    errno = 0;
    EXPECT_EQ(make_parent_directories(through_file), -1);
    EXPECT_EQ(errno, W_PATH_NOT_FOUND);
    errno = 0;
    EXPECT_EQ(make_parent_directories(deeper), -1);
    EXPECT_EQ(errno, W_PATH_NOT_FOUND);
    EXPECT_STREQ(deeper, "f/x/y");
}

} // namespace
} // namespace norv

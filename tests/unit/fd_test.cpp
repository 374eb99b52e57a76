/*
 * Tests the descriptor table that maps small integers to system handles: numbering and growth,
 * duplication, pipes, creation flags, locks, and how the table is built from the standard handles.
 * Descriptors 0 to 2 start from the standard handles, and a new descriptor takes the lowest free
 * number. Once the first ten slots are full, the table grows one slot at a time. The Descriptors
 * fixture closes every descriptor from 3 up after each test, so numbering starts again at 3. The
 * DescriptorTable tests rebuild the table with fd_table_init and end by rebuilding it from the
 * real standard handles.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <climits>
#include <string>
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/base/platform.h"
#include "runtime/base/string.h"
#include "support/files.h"

namespace norv {
namespace {

// Sets the creation mask for a scope and puts the old one back, also when
// an assertion ends the test early.
struct MaskGuard {
    int old;
    // umask returns the previous mask, which the destructor puts back.
    explicit MaskGuard(int mask) : old(umask(mask)) {}
    ~MaskGuard() { umask(old); }
};

// Closes every descriptor from `from` up that a test opened.
void close_from(int from)
{
    // fd_handle is null for a free slot, so only descriptors that are open get closed.
    for (int fd = from; fd < fd_slot_count(); ++fd)
        if (fd_handle(fd))
            close(fd);
}

// Files live in a scratch folder of the test's own.
class Descriptors : public testing::Test {
protected:
    support::ScratchDir dir{"fd"};
    // Starting at 3 keeps the standard descriptors open for the test program's own output.
    void TearDown() override { close_from(3); }
    // A file holding "abcdef".
    std::string six_bytes()
    {
        std::string name = dir / "six";
        EXPECT_TRUE(support::write_file(name, "abcdef"));
        return name;
    }
};

TEST_F(Descriptors, DevNullDiscardsWritesOnBothFamilies)
{
    int fd = open("/dev/null", O_WRONLY);
    ASSERT_GE(fd, 3);
    // A write to /dev/null reports the full count as written.
    EXPECT_EQ(write(fd, "hello", 5), 5);
    EXPECT_EQ(close(fd), 0);
}

TEST_F(Descriptors, LowestFreeNumberAndGrowthByOneSlot)
{
    int first = open("/dev/null", O_RDONLY);
    // The fixture leaves 3 free, so 3 is the lowest free number.
    ASSERT_EQ(first, 3);
    std::vector<int> fds;
    for (int i = 4; i < 10; ++i)
        fds.push_back(open("/dev/null", O_RDONLY));
    EXPECT_EQ(fds.back(), 9);
    // 0..9 fill the ten slots, and one more open grows the table to exactly 11.
    EXPECT_EQ(fd_slot_count(), 10);
    EXPECT_EQ(open("/dev/null", O_RDONLY), 10);
    EXPECT_EQ(fd_slot_count(), 11);
    ASSERT_EQ(close(5), 0);
    // A closed slot below the top is reused before any higher number.
    EXPECT_EQ(open("/dev/null", O_RDONLY), 5);
}

TEST_F(Descriptors, SecondCloseFailsWithInvalidHandle)
{
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_EQ(close(fd), 0);
    errno = 0;
    EXPECT_EQ(close(fd), -1);
    // A slot already freed and a negative number both count as invalid handles; read on 1000 and
    // isatty on 77 also fail with -1.
    EXPECT_EQ(errno, W_INVALID_HANDLE);
    errno = 0;
    EXPECT_EQ(close(-1), -1);
    EXPECT_EQ(errno, W_INVALID_HANDLE);
    EXPECT_EQ(read(1000, nullptr, 0), -1);
    EXPECT_EQ(isatty(77), -1);
}

TEST_F(Descriptors, Dup2BeyondTheTableAndDupfd)
{
    int fd = open("/dev/null", O_WRONLY);
    int slots = fd_slot_count();
    ASSERT_LT(slots, 20);
    // dup2 onto a number past the end grows the table to target + 1 and leaves the slots in
    // between empty.
    EXPECT_EQ(dup2(fd, 20), 20);
    EXPECT_EQ(fd_slot_count(), 21);
    for (int i = slots; i < 20; ++i)
        EXPECT_EQ(fd_handle(i), nullptr) << i;
    EXPECT_EQ(write(20, "x", 1), 1);
    // F_DUPFD takes the first free slot at or above its argument.
    EXPECT_EQ(fcntl(fd, F_DUPFD, 10), 10);
    // 20 is taken by the dup2 above, so the next free number, 21, is returned.
    EXPECT_EQ(fcntl(fd, F_DUPFD, 20), 21);
    EXPECT_EQ(fcntl(fd, F_SETFD, FD_CLOEXEC), 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), 0);
    EXPECT_EQ(write(fd, "x", 1), 1);
    errno = 0;
    EXPECT_EQ(fcntl(fd, F_GETFL), -1);
    // F_GETFL is not supported and fails, and an unknown command such as 8 fails too, while
    // F_SETFL is accepted.
    EXPECT_EQ(errno, W_INVALID_FUNCTION);
    EXPECT_EQ(fcntl(fd, 8), -1);
    EXPECT_EQ(fcntl(fd, F_SETFL, 123), 0);
    // A negative target fails.
    EXPECT_EQ(dup2(fd, -1), -1);
    // dup2 onto itself leaves the descriptor open on a fresh handle.
    EXPECT_EQ(dup2(fd, fd), fd);
    EXPECT_EQ(write(fd, "x", 1), 1);
}

TEST_F(Descriptors, PipesCannotSeekAndEndAtZero)
{
    // A named pipe reached through the device name space "\\.\".
    std::string name = "\\\\.\\pipe\\norv_fd_" + std::to_string(GetCurrentProcessId());
    // The process id keeps the pipe name distinct between test programs running at the same time.
    HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1,
                                     4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    int fd = open(name.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    DWORD n;
    ASSERT_TRUE(WriteFile(server, "ab", 2, &n, nullptr));
    errno = 0;
    // A pipe has no position, so lseek fails with E_SPIPE.
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR_), -1);
    EXPECT_EQ(errno, E_SPIPE);
    char buf[8];
    EXPECT_EQ(read(fd, buf, sizeof buf), 2);
    CloseHandle(server);
    errno = 0;
    // errno stays 0, so this reads as a plain end of file.
    EXPECT_EQ(read(fd, buf, sizeof buf), 0);  // the writer has gone
    EXPECT_EQ(errno, 0);
}

TEST_F(Descriptors, AppendToAPipeOpensWithErrnoUnchanged)
{
    std::string name = "\\\\.\\pipe\\norv_fd_append_" + std::to_string(GetCurrentProcessId());
    HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096,
                                     4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    errno = 12345;
    // O_APPEND moves to the end of a file, which a pipe does not have; the open must still succeed
    // without touching errno.
    int fd = open(name.c_str(), O_WRONLY | O_APPEND);
    EXPECT_GE(fd, 3);
    EXPECT_EQ(errno, 12345);
    EXPECT_EQ(write(fd, "ab", 2), 2);
    CloseHandle(server);
}

TEST_F(Descriptors, GrowthThatCannotBeMetFailsWithTooManyOpenFiles)
{
    int fd = open("/dev/null", O_WRONLY);
    ASSERT_GE(fd, 0);
    int slots = fd_slot_count();
    // Each target would need a table of target + 1 slots, which for INT_MAX is past the range of
    // int. Both calls fail with too-many-open-files, and the size check after the loop shows the
    // table did not grow.
    for (int target : {INT_MAX, INT_MAX - 1, 1 << 30}) {
        errno = 0;
        EXPECT_EQ(dup2(fd, target), -1) << target;
        EXPECT_EQ(errno, W_TOO_MANY_OPEN_FILES) << target;
        errno = 0;
        EXPECT_EQ(fcntl(fd, F_DUPFD, target), -1) << target;
        EXPECT_EQ(errno, W_TOO_MANY_OPEN_FILES) << target;
    }
    EXPECT_EQ(fd_slot_count(), slots);
    EXPECT_EQ(write(fd, "x", 1), 1);
}

TEST_F(Descriptors, CreateWritesAndSeeks)
{
    // O_CREAT | O_EXCL makes a fresh file. After six bytes the position is 6, and SEEK_END reports
    // the size.
    int fd = open((dir / "new").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "abcdef", 6), 6);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR_), 6);
    EXPECT_EQ(lseek(fd, 2, SEEK_SET_), 2);
    EXPECT_EQ(lseek(fd, 0, SEEK_END_), 6);
}

TEST_F(Descriptors, ExclusiveCreateOfAnExistingFileFails)
{
    std::string name = six_bytes();
    errno = 0;
    EXPECT_EQ(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC, 0644), -1);
    EXPECT_EQ(errno, (int)ERROR_ALREADY_EXISTS);  // ERROR_FILE_EXISTS is remapped
    // The failed open leaves the contents as they were, despite O_TRUNC.
    EXPECT_EQ(support::read_file(name), "abcdef");
}

TEST_F(Descriptors, ExclusiveWithoutCreateOpensAnExistingFile)
{
    // Without O_CREAT, O_EXCL does not stop the open; two reads give the six bytes and then 0 at
    // the end.
    int fd = open(six_bytes().c_str(), O_RDONLY | O_EXCL);
    ASSERT_GE(fd, 0);
    char buf[8] = {};
    EXPECT_EQ(read(fd, buf, sizeof buf), 6);
    EXPECT_EQ(read(fd, buf, sizeof buf), 0);
}

TEST_F(Descriptors, AppendStartsAtTheEnd)
{
    int fd = open(six_bytes().c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR_), 6);
}

// A mode without write bits makes a read-only file, and so does a creation
// mask that removes them before the attributes are chosen.
TEST_F(Descriptors, CreatedReadOnlyWithoutWriteBits)
{
    // 0444 has no write bits, and the mask 0222 clears them from 0644, which again leaves 0444.
    struct { int mask; int mode; } rows[] = {{0, 0444}, {0222, 0644}};
    for (const auto &r : rows) {
        MaskGuard mask(r.mask);
        // The mask is part of the name, so each row makes its own file.
        std::string name = dir / std::string("ro").append(std::to_string(r.mask));
        int fd = open(name.c_str(), O_WRONLY | O_CREAT, r.mode);
        ASSERT_GE(fd, 0) << r.mask;
        close(fd);
        EXPECT_TRUE(support::attributes(name) & FILE_ATTRIBUTE_READONLY) << r.mask;
    }
}

TEST_F(Descriptors, MissingFilesAndBadNames)
{
    errno = 0;
    EXPECT_EQ(open((dir / "missing").c_str(), O_RDONLY), -1);
    // A failed open leaves the system code in errno, here ERROR_FILE_NOT_FOUND (2).
    EXPECT_EQ(errno, (int)ERROR_FILE_NOT_FOUND);
    // A name ending in ':' never creates a file.
    errno = 0;
    EXPECT_EQ(open("nosuchdevice:", O_WRONLY | O_CREAT | O_TRUNC, 0644), -1);
    // No file named without the colon may appear either.
    EXPECT_EQ(GetFileAttributesA("nosuchdevice"), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(errno, 0);
}

TEST_F(Descriptors, LocksAreExclusiveRanges)
{
    std::string name = dir / "lock";
    int fd = open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    write(fd, "0123456789", 10);
    // F_GETLK rewrites lk, setting its type to F_UNLCK for a free range, so lk is set again before
    // the real lock.
    struct flock lk = {1, 0, 2, 4, 0};
    EXPECT_EQ(fcntl(fd, F_GETLK, &lk), 0);
    EXPECT_EQ(lk.l_type, F_UNLCK);
    lk = {1, 0, 2, 4, 0};
    EXPECT_EQ(fcntl(fd, F_SETLK, &lk), 0);
    errno = 0;
    EXPECT_EQ(fcntl(fd, F_SETLK, &lk), -1);  // already locked
    EXPECT_EQ(errno, W_INVALID_FUNCTION);
    lk.l_type = F_UNLCK;
    // F_SETLKW with F_UNLCK releases the range locked just before.
    EXPECT_EQ(fcntl(fd, F_SETLKW, &lk), 0);
    lk.l_whence = 5;
    // A whence other than the three SEEK values fails.
    EXPECT_EQ(fcntl(fd, F_SETLK, &lk), -1);
    lk = {F_UNLCK, 0, 0, 1, 0};
    // F_GETLK with the type F_UNLCK is rejected.
    EXPECT_EQ(fcntl(fd, F_GETLK, &lk), -1);
    close(fd);
}

TEST(DescriptorTable, MissingStandardHandleBecomesAPlaceholder)
{
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    ASSERT_TRUE(SetStdHandle(STD_INPUT_HANDLE, INVALID_HANDLE_VALUE));
    // With standard input invalid, fd_table_init still succeeds and puts a placeholder in slot 0,
    // leaving ten slots.
    ASSERT_EQ(fd_table_init(), 0);
    SetStdHandle(STD_INPUT_HANDLE, in);
    EXPECT_EQ(fd_slot_count(), 10);
    char c;
    errno = 12345;
    EXPECT_EQ(read(0, &c, 1), -1);
    // Reading or writing a placeholder returns -1 but leaves errno as it was.
    EXPECT_EQ(errno, 12345);
    EXPECT_EQ(write(0, "x", 1), -1);
    EXPECT_EQ(errno, 12345);
    // A placeholder counts as open: F_DUPFD skips it and dup2 copies it.
    EXPECT_EQ(fcntl(1, F_DUPFD, 0), 3);
    EXPECT_EQ(dup2(0, 4), 4);
    EXPECT_EQ(read(4, &c, 1), -1);
    // The copy and the placeholder both close normally, and a second close of 0 then fails as on
    // any free slot.
    EXPECT_EQ(close(4), 0);
    EXPECT_EQ(close(3), 0);
    EXPECT_EQ(close(0), 0);
    EXPECT_EQ(close(0), -1);
    EXPECT_EQ(errno, W_INVALID_HANDLE);
    ASSERT_EQ(fd_table_init(), 0);  // back to the real standard handles
}

TEST(DescriptorTable, ClosedStandardDescriptorsAreReusedFirst)
{
    // The table starts on copies of the standard handles, so that closing
    // them leaves the test's own output alone.
    const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = GetStdHandle(which[i]);
        HANDLE copy;
        ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), saved[i], GetCurrentProcess(), &copy, 0,
                                    FALSE, DUPLICATE_SAME_ACCESS));
        SetStdHandle(which[i], copy);
    }
    ASSERT_EQ(fd_table_init(), 0);
    for (int i = 0; i < 3; ++i)
        SetStdHandle(which[i], saved[i]);
    // Closing in the order 2, 0, 1 and reopening after each close shows that whichever slot was
    // freed is the one reused.
    for (int fd : {2, 0, 1}) {
        ASSERT_EQ(close(fd), 0);
        EXPECT_EQ(open("/dev/null", O_RDONLY), fd);
    }
    for (int fd = 0; fd < 3; ++fd)
        close(fd);
    ASSERT_EQ(fd_table_init(), 0);  // back to the real standard handles
}

TEST(Platform, FamilyMatchesThePrefix)
{
    // NORV_FAMILY names the family the run was started for; when it is unset, is_win95 must be
    // false.
    const char *want = ::getenv("NORV_FAMILY");
    bool win95 = want && std::string(want) == "win95";
    EXPECT_EQ(is_win95(), win95);
}

} // namespace
} // namespace norv

// The decisions of rename and access: which drive a path lies on, when a
// failed move is retried with the old target aside (both families; Wine
// answers MoveFileA as the NT family does on either prefix, so the Windows
// 95 rows can only be shown here), the aside name and the access rule.
#include <gtest/gtest.h>
#include <string>
#include "runtime/base/errno.h"
#include "runtime/fs/rename.h"
#include "runtime/fs/stat.h"

namespace norv {
namespace {

TEST(RenameRules, OtherDrives)
{
    struct {
        const char *a, *b;
        int current;  // one-based, as path_drive counts
        bool other;
    } rows[] = {
        {"x", "C:\\y", 3, false},    // a name without a letter is on the current drive
        {"C:\\x", "y", 3, false},
        {"x", "B:\\y", 3, true},     // B: is drive 2, never the zero-based 2 of C:
        {"a:x", "A:\\y", 1, false},  // case does not matter
        {"x", "D:y", 3, true},
        {"x", "y", 0, false},
        {"//host/share/x", "C:\\y", 0, true},  // the current folder is on no letter
    };
    for (const auto &r : rows)
        EXPECT_EQ(on_other_drives(r.a, r.b, r.current), r.other) << r.a << " " << r.b;
    EXPECT_EQ(path_drive("z:"), 26);
    EXPECT_EQ(path_drive("1:"), 0);
}

TEST(RenameRules, RetryDecisionByFamilyErrorAndWhatExists)
{
    const Family NT = Family::NT, W95 = Family::Win95;
    struct {
        Family family;
        unsigned long error;
        bool source_file, target_file, same, retry;
    } rows[] = {
        {NT, W_ALREADY_EXISTS, true, true, false, true},
        {W95, W_ALREADY_EXISTS, true, true, false, true},
        {NT, W_ACCESS_DENIED, true, true, false, true},
        {W95, W_ACCESS_DENIED, true, true, false, false},
        {W95, W_FILE_NOT_FOUND, true, true, false, true},   // 95 says 2 when the new name exists
        {NT, W_FILE_NOT_FOUND, true, true, false, false},
        {W95, W_FILE_NOT_FOUND, true, false, false, false},  // the new name is not there
        {NT, W_ALREADY_EXISTS, false, true, false, false},   // a directory replaces nothing
        {NT, W_ALREADY_EXISTS, true, false, false, false},   // nor is a directory replaced
        {W95, W_FILE_NOT_FOUND, false, true, false, false},
        {NT, W_ALREADY_EXISTS, true, true, true, false},     // one entry under two names
        {NT, 32, true, true, false, false},                  // in use: never retried
    };
    for (const auto &r : rows) {
        RenameFailure f{r.family, r.error, r.source_file, r.target_file, r.same};
        EXPECT_EQ(rename_retries(f), r.retry)
            << (r.family == NT ? "NT " : "95 ") << r.error << " " << r.source_file << r.target_file
            << r.same;
    }
}

TEST(RenameRules, AsideNameInTheTargetsFolder)
{
    char out[32];
    struct {
        const char *target;
        unsigned serial;
        const char *aside;
    } rows[] = {
        {"dir\\t.txt", 0xA, "dir\\~mv0000a.tmp"},
        {"a/b/t", 0x12345678, "a/b/~mv45678.tmp"},  // five hex digits
        {"C:t", 1, "C:~mv00001.tmp"},
        {"t", 0xFFFFF, "~mvfffff.tmp"},
    };
    for (const auto &r : rows) {
        ASSERT_TRUE(aside_name(r.target, r.serial, out, sizeof out)) << r.target;
        EXPECT_STREQ(out, r.aside);
    }
    EXPECT_TRUE(aside_name("abcdefghijklmnopqr\\x", 0, out, 32));    // 19 + 13 bytes
    EXPECT_FALSE(aside_name("abcdefghijklmnopqrs\\x", 0, out, 32));  // one byte more
    ASSERT_TRUE(temporary_beside("d/t", "~cp", 0x2a, out, sizeof out));
    EXPECT_STREQ(out, "d/~cp0002a.tmp");
}

TEST(RenameRules, AccessByMode)
{
    const uint32_t RW = S_IFREG_ | 0777, RO = S_IFREG_ | 0555;
    struct {
        uint32_t st_mode;
        int mode, error;
    } rows[] = {
        {RW, 0, 0}, {RW, 7, 0}, {RO, 4, 0}, {RO, 1, 0},
        {RO, 2, W_ACCESS_DENIED}, {RO, 6, W_ACCESS_DENIED},
        {RW | S_SYSTEM, 1, W_ACCESS_DENIED}, {RW | S_SYSTEM, 6, 0},
        {S_IFREG_ | 0444 | 0200, 2, 0},  // any write bit grants writing
    };
    for (const auto &r : rows)
        EXPECT_EQ(access_error(r.st_mode, r.mode), r.error) << std::oct << r.st_mode << " " << r.mode;
}

TEST(RenameRules, AccessRefusesModesAboveSeven)
{
    errno = 0;
    EXPECT_EQ(access(".", 8), -1);
    EXPECT_EQ(errno, W_INVALID_FUNCTION);
    EXPECT_EQ(access(".", -1), -1);
    EXPECT_EQ(access(".", 0), 0);
}

} // namespace
} // namespace norv

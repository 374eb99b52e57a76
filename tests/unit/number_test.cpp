/*
 * Tests norv::strtol against a table of texts and bases, then checks that a bad base leaves end
 * untouched, then tests scan_digits, the digit scanner, for its limit and its character bound.
 * Each strtol row resets errno to 12345 first, so an unchanged errno shows that no error was set.
 */
#include <gtest/gtest.h>
#include "runtime/base/errno.h"
#include "runtime/base/number.h"

namespace {

// One strtol row: consumed is end minus text; an err of 12345 means errno was left alone, and the
// overflowing rows expect -5. Example: "019" in base 0 reads the leading 0 as octal, stops at 9,
// and gives value 1 with 2 consumed.
struct Case {
    const char *text;
    int base;
    int32_t value;
    int consumed;   // characters up to *end
    int err;        // errno afterwards (the test starts it at 12345)
};

// text, base, value, consumed, errno
const Case cases[] = {
    {"  -0x1A", 0, -26, 7, 12345},
    {"019", 0, 1, 2, 12345},
    {"99999999999", 10, 2147483647, 11, -5},
    {"-99999999999", 10, 2147483647, 12, -5},
    {"2147483647", 10, 2147483647, 10, 12345},
    {"-2147483648", 10, INT32_MIN, 11, 12345},
    {"2147483648", 10, 2147483647, 10, -5},
    {"", 10, 0, 0, 12345},
    {"-", 10, 0, 1, 12345},
    {"+", 0, 0, 1, 12345},
    {"0x", 16, 0, 2, 12345},
    {"0x", 0, 0, 2, 12345},
    {"0xg", 0, 0, 2, 12345},
    {"ff", 16, 255, 2, 12345},
    {"0XFF", 16, 255, 4, 12345},
    {"zZ", 36, 35 * 36 + 35, 2, 12345},
    {"12", 1, 12, 2, 12345},
    {"\t\n\v\f\r 42x", 10, 42, 8, 12345},
    {"1234567890123456789012345678901234567890", 10, 2147483647, 40, -5},
    {"0", 0, 0, 1, 12345},
    {"08", 0, 0, 1, 12345},
    {"7fffffff", 16, 2147483647, 8, 12345},
    {"80000000", 16, 2147483647, 8, -5},
};

TEST(Strtol, Table)
{
    for (const Case &c : cases) {
        norv::errno = 12345;
        char *end = nullptr;
        int32_t v = norv::strtol(c.text, &end, c.base);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(end - c.text, c.consumed);
        EXPECT_EQ(norv::errno, c.err);
    }
}

// Bases 37 and -1 are out of range: both return 0 and leave *end as it was set, while a null end
// pointer is accepted with a good base.
TEST(Strtol, BadBaseLeavesEndAlone)
{
    char sentinel = 0;
    char *end = &sentinel;
    EXPECT_EQ(norv::strtol("12", &end, 37), 0);
    EXPECT_EQ(norv::strtol("12", &end, -1), 0);
    EXPECT_EQ(end, &sentinel);
    EXPECT_EQ(norv::strtol("12", nullptr, 10), 12);
}

// The scanner under every number reader: the limit is exact, digits past it
// are consumed, and it never reads beyond the characters it was given.
TEST(ScanDigits, LimitAndBound)
{
    // max_chars caps how much text is read, so "12345" with 3 stops at 123; on overflow the value
    // is clamped to limit but the remaining digits are still consumed, as the 23-digit row shows.
    const struct {
        const char *text;
        unsigned base;
        uint64_t limit;
        size_t max_chars;
        uint64_t value;
        bool overflow;
        int consumed;
    } cases[] = {
        {"4294967295", 10, 0xFFFFFFFFu, SIZE_MAX, 0xFFFFFFFFu, false, 10},
        {"4294967296x", 10, 0xFFFFFFFFu, SIZE_MAX, 0xFFFFFFFFu, true, 10},
        {"99999999999999999999999", 10, 100, SIZE_MAX, 100, true, 23},
        {"fFz", 16, 1000, SIZE_MAX, 255, false, 2},
        {"12345", 10, 1000000, 3, 123, false, 3},
        {"5", 10, 4, SIZE_MAX, 4, true, 1},
    };
    for (const auto &c : cases) {
        norv::ScannedNumber n = norv::scan_digits(c.text, c.base, c.limit, c.max_chars);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(n.value, c.value);
        EXPECT_EQ(n.overflow, c.overflow);
        EXPECT_EQ(n.end - c.text, c.consumed);
    }
}

} // namespace

/*
 * Tests the conversion between Unix seconds and the packed DOS date and time words. Small helpers
 * build the expected words from calendar fields. The tests cover clamping at both ends of the DOS
 * range, the two-second resolution of the clock and the missing February 29 of 2100. Every day
 * from 1980 to 2107 is also checked in both directions.
 */
#include <gtest/gtest.h>
#include "runtime/fs/dostime.h"

namespace norv {
namespace {

// The year counts from 1980 in bits 9 and up, the month sits in bits 5..8 and the day in bits
// 0..4, so 1980-01-01 packs to 0 | 32 | 1 = 33.
uint16_t dos_date(int y, int m, int d) { return uint16_t((y - 1980) << 9 | m << 5 | d); }
// Seconds are stored halved, so 59 becomes 29 and an odd second reads back as the even second
// before it.
uint16_t dos_clock(int h, int m, int s) { return uint16_t(h << 11 | m << 5 | s / 2); }

bool gregorian_leap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

TEST(DosTime, FromUnixSeconds)
{
    struct {
        time_t t;
        uint16_t date, time;
    } rows[] = {
        {EMPTY_DOS_TIME, 0, 0},                                    // the empty date
        {EMPTY_DOS_TIME + 1, dos_date(1980, 1, 1), 0},             // any other time before 1980
        {-1, dos_date(1980, 1, 1), 0},
        {DOS_EPOCH + 86399, dos_date(1980, 1, 1), dos_clock(23, 59, 58)},
        {320630400, dos_date(1980, 2, 29), 0},
        {1234567891, dos_date(2009, 2, 13), dos_clock(23, 31, 30)},  // odd: the second before
        {2208988800, dos_date(2040, 1, 1), 0},                     // past 32 bits
        {4107542400, dos_date(2100, 3, 1), 0},                     // 2100 has no February 29
        {DOS_END - 1, dos_date(2107, 12, 31), dos_clock(23, 59, 58)},
        {DOS_END, dos_date(2107, 12, 31), dos_clock(23, 59, 58)},  // later: the last DOS time
        {INT64_MAX, dos_date(2107, 12, 31), dos_clock(23, 59, 58)},
    };
    for (const auto &r : rows) {
        DosTime d = unix_time_to_dos(r.t);
        EXPECT_EQ(d.date, r.date) << r.t;
        EXPECT_EQ(d.time, r.time) << r.t;
    }
    EXPECT_EQ(civil_to_unix_time(2038, 1, 19, 3, 14, 8), 2147483648LL);
    EXPECT_EQ(civil_to_unix_time(2100, 3, 1, 0, 0, 1), 4107542401LL);
}

TEST(DosTime, ToUnixSecondsAgainstTheCalendar)
{
    struct { int y, m, d, h, mi, s; time_t want; } rows[] = {
        {1980, 1, 1, 0, 0, 0, 315532800},    {2038, 1, 19, 3, 14, 6, 2147483646},
        {2038, 1, 19, 3, 14, 8, 2147483648}, {2107, 12, 31, 23, 59, 58, 4354819198},
    };
    for (auto &r : rows)
        EXPECT_EQ(dos_to_unix_time(dos_date(r.y, r.m, r.d), dos_clock(r.h, r.mi, r.s)), r.want)
            << r.y;
    // Every day of the range against a count of days by the Gregorian rules
    // (2100 has no February 29), in both directions.
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // There are 3652 days from 1970 to 1980: ten years of 365 days plus the leap days of 1972 and
    // 1976. 3652 × 86400 = 315532800, which is the first row above.
    int64_t days = 3652;
    for (int y = 1980; y <= 2107; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= month_days[m - 1] + (m == 2 && gregorian_leap(y)); ++d, ++days) {
                ASSERT_EQ(dos_to_unix_time(dos_date(y, m, d), 0), days * 86400)
                    << y << "-" << m << "-" << d;
                ASSERT_EQ(unix_time_to_dos(days * 86400).date, dos_date(y, m, d))
                    << y << "-" << m << "-" << d;
            }
}

TEST(DosTime, FileTimeRange)
{
    // A FILETIME counts 100 ns ticks from 1601. 1980-01-01 is 11644473600 + 315532800 =
    // 11960006400 seconds, and times 10^7 that gives y1980. y2108 is the start of 2108, one past
    // the last DOS day.
    const uint64_t y1980 = 119600064000000000ull, y2108 = 159992928000000000ull;
    EXPECT_FALSE(filetime_in_dos_range(y1980 - 1));
    EXPECT_TRUE(filetime_in_dos_range(y1980));
    EXPECT_TRUE(filetime_in_dos_range(y2108 - 1));
    EXPECT_FALSE(filetime_in_dos_range(y2108));
}

} // namespace
} // namespace norv

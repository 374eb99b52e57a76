#include <gtest/gtest.h>
#include "runtime/dostime.h"

namespace norv {
namespace {

uint16_t dos_date(int year, int month, int day) { return (uint16_t)((year - 1980) << 9 | month << 5 | day); }
uint16_t dos_clock(int h, int m, int s) { return (uint16_t)(h << 11 | m << 5 | s / 2); }

TEST(DosTime, FromUnixSeconds)
{
    struct Row {
        time_t t;
        uint16_t date, time;
    } rows[] = {
        {EMPTY_DOS_TIME, 0, 0},                                      // the empty date
        {EMPTY_DOS_TIME + 1, dos_date(1980, 1, 1), 0},               // other 1979 times
        {157766400, dos_date(1980, 1, 1), 0},                        // 1975
        {-1, dos_date(1980, 1, 1), 0},
        {DOS_EPOCH, dos_date(1980, 1, 1), 0},
        {DOS_EPOCH + 86399, dos_date(1980, 1, 1), dos_clock(23, 59, 58)},
        {320630400, dos_date(1980, 2, 29), 0},                       // a leap day
        {951782400, dos_date(2000, 2, 29), 0},                       // 2000 is a leap year
        {1234567891, dos_date(2009, 2, 13), dos_clock(23, 31, 30)},  // odd second goes down
        {2147483647, dos_date(2038, 1, 19), dos_clock(3, 14, 6)},
        {2208988800, dos_date(2040, 1, 1), 0},                       // past 32 bits
        {4107542400, dos_date(2100, 3, 1), 0},                       // 2100 is no leap year
        {DOS_END - 1, dos_date(2107, 12, 31), dos_clock(23, 59, 58)},
        {DOS_END, dos_date(2107, 12, 31), dos_clock(23, 59, 58)},    // the last DOS time
        {INT64_MAX, dos_date(2107, 12, 31), dos_clock(23, 59, 58)},
    };
    for (const Row &r : rows) {
        DosTime d = unix_time_to_dos(r.t);
        EXPECT_EQ(d.date, r.date) << r.t;
        EXPECT_EQ(d.time, r.time) << r.t;
    }
}

TEST(DosTime, CivilTimeToSeconds)
{
    EXPECT_EQ(civil_to_unix_time(1970, 1, 1, 0, 0, 0), 0);
    EXPECT_EQ(civil_to_unix_time(1980, 1, 1, 0, 0, 0), DOS_EPOCH);
    EXPECT_EQ(civil_to_unix_time(2009, 2, 13, 23, 31, 31), 1234567891);
    EXPECT_EQ(civil_to_unix_time(2038, 1, 19, 3, 14, 8), 2147483648LL);
    EXPECT_EQ(civil_to_unix_time(2100, 3, 1, 0, 0, 0), 4107542400LL);
    EXPECT_EQ(civil_to_unix_time(2200, 1, 1, 0, 0, 1), 7258118401LL);
}

// Every day of the DOS range converts to its own date and back.
TEST(DosTime, EveryDayRoundTrips)
{
    int64_t previous = -1;
    for (time_t t = DOS_EPOCH + 3723; t < DOS_END; t += 86400) {
        DosTime d = unix_time_to_dos(t);
        int year = 1980 + (d.date >> 9), month = d.date >> 5 & 15, day = d.date & 31;
        ASSERT_EQ(civil_to_unix_time(year, month, day, 1, 2, 2), t - 1) << t;
        ASSERT_GT((int64_t)d.date, previous) << t;
        previous = d.date;
    }
}

} // namespace
} // namespace norv

#include <gtest/gtest.h>
#include "runtime/fs/dostime.h"

namespace norv {
namespace {

TEST(DosTime, FromUnixSeconds)
{
    auto date = [](int y, int m, int d) { return uint16_t((y - 1980) << 9 | m << 5 | d); };
    auto clock = [](int h, int m, int s) { return uint16_t(h << 11 | m << 5 | s / 2); };
    struct {
        time_t t;
        uint16_t date, time;
    } rows[] = {
        {EMPTY_DOS_TIME, 0, 0},                                 // the empty date
        {EMPTY_DOS_TIME + 1, date(1980, 1, 1), 0},              // any other time before 1980
        {-1, date(1980, 1, 1), 0},
        {DOS_EPOCH + 86399, date(1980, 1, 1), clock(23, 59, 58)},
        {320630400, date(1980, 2, 29), 0},
        {1234567891, date(2009, 2, 13), clock(23, 31, 30)},     // odd: the second before
        {2208988800, date(2040, 1, 1), 0},                      // past 32 bits
        {4107542400, date(2100, 3, 1), 0},                      // 2100 has no February 29
        {DOS_END - 1, date(2107, 12, 31), clock(23, 59, 58)},
        {DOS_END, date(2107, 12, 31), clock(23, 59, 58)},       // later: the last DOS time
        {INT64_MAX, date(2107, 12, 31), clock(23, 59, 58)},
    };
    for (const auto &r : rows) {
        DosTime d = unix_time_to_dos(r.t);
        EXPECT_EQ(d.date, r.date) << r.t;
        EXPECT_EQ(d.time, r.time) << r.t;
    }
    EXPECT_EQ(civil_to_unix_time(2038, 1, 19, 3, 14, 8), 2147483648LL);
    EXPECT_EQ(civil_to_unix_time(2100, 3, 1, 0, 0, 1), 4107542401LL);
}

} // namespace
} // namespace norv

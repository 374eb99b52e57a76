#include "runtime/fs/dostime.h"

namespace norv {

namespace {

const uint8_t month_length[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const uint16_t days_before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

} // namespace

DosTime unix_time_to_dos(time_t t)
{
    if (t == EMPTY_DOS_TIME)
        return {0, 0};
    if (t < DOS_EPOCH)
        return {(1 << 5) | 1, 0};
    if (t >= DOS_END)
        t = DOS_END - 1;
    int64_t days = t / 86400;
    int seconds = (int)(t % 86400);
    uint16_t time = (uint16_t)((seconds / 3600) << 11 | (seconds / 60 % 60) << 5 | (seconds % 60) / 2);

    // 2100, inside the DOS range, is not a leap year: the Gregorian rule,
    // not every fourth year.
    int year = 1970;
    for (;;) {
        int length = leap(year) ? 366 : 365;
        if (days < length)
            break;
        days -= length;
        ++year;
    }
    int month = 0;
    for (;; ++month) {
        int length = month_length[month] + (month == 1 && leap(year) ? 1 : 0);
        if (days < length)
            break;
        days -= length;
    }
    uint16_t date = (uint16_t)((year - 1980) << 9 | (month + 1) << 5 | (int)(days + 1));
    return {date, time};
}

time_t civil_to_unix_time(int year, int month, int day, int hour, int minute, int second)
{
    int64_t days = 0;
    for (int y = 1970; y < year; ++y)
        days += leap(y) ? 366 : 365;
    days += days_before_month[month - 1] + (month > 2 && leap(year) ? 1 : 0) + day - 1;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

} // namespace norv

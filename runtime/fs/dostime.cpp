/*
 * Converts between seconds since 1970 and the DOS date and time words, and tests whether a system
 * file time lies in the DOS range. unix_time_to_dos clamps first, then walks forward from 1970 one
 * year and then one month at a time. civil_to_unix_time counts days arithmetically instead,
 * through leap-year counts. dos_to_unix_time unpacks the words and hands them to
 * civil_to_unix_time.
 */
#include "runtime/fs/dostime.h"

namespace norv {

namespace {

// Indexed 0-11; February's extra day is added by leap(), not stored.
const uint8_t month_length[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const uint16_t days_before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The Gregorian rule: 2100, inside the DOS range, is not a leap year.
bool leap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The leap years from year 1 up to and including `year`.
int64_t leap_years_through(int64_t year) { return year / 4 - year / 100 + year / 400; }

// Never given a negative time here: DOS_END times ten million is about 4.4e16, which fits 64 bits.
uint64_t filetime_of(time_t t) { return uint64_t(t) * FILETIME_PER_SECOND + FILETIME_1970; }

} // namespace

DosTime unix_time_to_dos(time_t t)
{
    if (t == EMPTY_DOS_TIME)
        return {0, 0};
    if (t < DOS_EPOCH)
        return {DOS_FIRST_DATE, 0};
    if (t >= DOS_END)
        t = DOS_END - 1;
    int64_t days = t / 86400;
    int seconds = (int)(t % 86400);
    // Two-second grain: 01:02:03 (3723 s) packs as 1<<11 | 2<<5 | 3/2 = 2113.
    uint16_t time = (uint16_t)((seconds / 3600) << 11 | (seconds / 60 % 60) << 5 | (seconds % 60) / 2);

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
    // The first day of the range (year 1980, month 0, days 0) gives 0<<9 | 1<<5 | 1, which equals
    // DOS_FIRST_DATE.
    uint16_t date = (uint16_t)((year - 1980) << 9 | (month + 1) << 5 | (int)(days + 1));
    return {date, time};
}

time_t dos_to_unix_time(uint16_t date, uint16_t time)
{
    // The year needs no mask because it fills the top 7 bits; a month field of 0 or 13-15 is
    // handled by civil_to_unix_time.
    return civil_to_unix_time(1980 + (date >> 9), (date >> 5) & 0xF, date & 0x1F, time >> 11,
                              (time >> 5) & 0x3F, 2 * (time & 0x1F));
}

bool filetime_in_dos_range(uint64_t t)
{
    return t >= filetime_of(DOS_EPOCH) && t < filetime_of(DOS_END);
}

time_t civil_to_unix_time(int year, int month, int day, int hour, int minute, int second)
{
    // A month outside 1-12 (a damaged DOS date) counts no days before it.
    int64_t days = 365 * int64_t(year - 1970) + leap_years_through(year - 1) -
                   leap_years_through(1969);
    // Example 1980-01-01: 3650 + leap_years_through(1979) 479 - 477 = 3652 days, times 86400 gives
    // DOS_EPOCH; leap_years_through(1969) is 477.
    days += (month >= 1 && month <= 12 ? days_before_month[month - 1] : 0) +
            (month > 2 && leap(year) ? 1 : 0) + day - 1;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

} // namespace norv

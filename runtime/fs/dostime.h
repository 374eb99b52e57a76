// The calendar of file times: seconds since 1970 and the DOS date and time
// words in both directions, and the range of a system file time that the
// DOS words can hold. One Gregorian rule (2100, inside the DOS range, is no
// leap year) serves every direction. Pure arithmetic, no Win32 calls.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Seconds since 1970-01-01 00:00:00 UTC; 64 bits, so every DOS date up to
// 2107 and every later date fits.
typedef int64_t time_t;

// A DOS date word (bits 0-4 day, 5-8 month, 9-15 years since 1980) and a
// DOS time word (bits 0-4 seconds / 2, 5-10 minutes, 11-15 hours).
struct DosTime {
    uint16_t date;
    uint16_t time;
};

enum : int64_t {
    EMPTY_DOS_TIME = 315446400,  // 1979-12-31 00:00:00: stands for "no date"
    DOS_EPOCH = 315532800,       // 1980-01-01 00:00:00
    DOS_END = 4354819200,        // 2108-01-01 00:00:00, the first time past the range
};

// The DOS date word of 1980-01-01, the first day of the range.
enum : uint16_t { DOS_FIRST_DATE = (1 << 5) | 1 };

// A system file time (FILETIME) counts 100 ns units since 1601-01-01.
enum : uint64_t {
    FILETIME_PER_SECOND = 10000000,
    FILETIME_1970 = 11644473600ull * FILETIME_PER_SECOND,  // 1970-01-01 00:00:00
};

// The DOS words of a time, to the even second below. EMPTY_DOS_TIME gives
// date 0 and time 0; earlier times give 1980-01-01 00:00:00; times from 2108
// on give 2107-12-31 23:59:58, the last a DOS date can hold.
DosTime unix_time_to_dos(time_t t);

// Seconds since 1970 of a DOS date and time (years 1980-2107; two-second
// grain).
time_t dos_to_unix_time(uint16_t date, uint16_t time);

// True when a system file time lies in the DOS range, from DOS_EPOCH up to
// (not including) DOS_END.
bool filetime_in_dos_range(uint64_t filetime);

// Seconds since 1970 of a UTC calendar time (month 1-12, day 1-31), for any
// year from 1970 on.
time_t civil_to_unix_time(int year, int month, int day, int hour, int minute, int second);

} // namespace norv

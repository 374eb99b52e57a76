// Locale selection. The runtime knows one set of locale data, the built-in
// POSIX locale over code page 437; any locale name is accepted and
// remembered per category (the message catalogs put the LC_MESSAGES name
// into their path), but classification, case mapping, collation and the
// yes/no expressions always come from the built-in locale.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Category numbers, the first argument of setlocale.
enum : int {
    LC_CTYPE = 0,
    LC_COLLATE = 1,
    LC_TIME = 2,
    LC_NUMERIC = 3,
    LC_MONETARY = 4,
    LC_MESSAGES = 5,
    LC_ALL = 6,
};

// Selects or queries the locale of a category (0-6). `name` NULL queries;
// "" takes the name from the environment (LC_ALL, then the category's own
// variable, then LANG); anything else is taken as it is. Returns the
// category's current name, valid until the category changes, or NULL for
// an unknown category or when memory runs out.
const char *setlocale(int category, const char *name);

// The state byte of a category record: LOCALE_CHANGED replaces the whole
// byte whenever the category's name changes, which clears any other mark.
// LOCALE_EXPRESSIONS marks, in the LC_MESSAGES record, that the yes and no
// expressions have been compiled for the current message locale.
enum : unsigned char {
    LOCALE_CHANGED = 1,
    LOCALE_EXPRESSIONS = 2,
};
unsigned char locale_state(int category);
void locale_mark(int category, unsigned char bits);

// Loads the character data of a category's locale. The built-in tables are
// the only data there is, so this succeeds (0) without changing anything.
int locale_data_hook(int category);

// The built-in POSIX locale. Only the two message expressions are read by
// the runtime; the rest is kept for completeness of the record.
struct LocaleData {
    const char *yes_expression;
    const char *no_expression;
    const char *charmap;
    const char *date_time_format;
    const char *date_format;
    const char *time_format;
    const char *time_format_ampm;
    const char *am;
    const char *pm;
    const char *day[7];
    const char *abbreviated_day[7];
    const char *month[12];
    const char *abbreviated_month[12];
    const char *decimal_point;
    const char *thousands_separator;
    const char *international_currency_symbol;
    const char *currency_symbol;
    const char *monetary_decimal_point;
    const char *monetary_thousands_separator;
    const char *monetary_grouping;
    const char *positive_sign;
    const char *negative_sign;
    char international_fraction_digits;
    char fraction_digits;
    char positive_currency_precedes;
    char positive_separated_by_space;
    char negative_currency_precedes;
    char negative_separated_by_space;
    char positive_sign_position;
    char negative_sign_position;
};
extern const LocaleData posix_locale;

// The allocator behind name copies and the name check (malloc unless
// replaced); returns the previous one. Lets tests run out of memory.
using LocaleAllocator = void *(*)(size_t);
LocaleAllocator set_locale_allocator(LocaleAllocator alloc);

} // namespace norv

// The formatting engine behind printf, fprintf and sprintf: a small printf
// without floating point over 32-bit integers. One core writes into a sink;
// the string sinks and the stream sink differ only in where bytes go.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Where formatted output goes. The engine stores straight into the window
// [ptr, end) while a run fits (and, with stop_at_lf, holds no line feed);
// everything else is handed to `more`, which may move the window.
struct FormatSink {
    char *ptr = nullptr;
    char *end = nullptr;
    bool stop_at_lf = false;
    void (*more)(FormatSink &sink, const char *text, size_t n) = nullptr;
    void *owner = nullptr;  // for `more`: the stream behind the sink
};

// Formats onto `sink`; returns the number of characters produced.
int format_to(FormatSink &sink, const char *format, va_list args);

// Formats into `buffer` of `size` bytes: the output is cut to size - 1
// bytes and always NUL-terminated (nothing is stored when size is 0).
// Returns the length the whole output has, as if there were room.
int format_bounded(char *buffer, size_t size, const char *format, ...);
int vformat_bounded(char *buffer, size_t size, const char *format, va_list args);

// Formats into `buffer`, which the caller has sized for the output; a line
// feed stays one byte. Appends a NUL; returns the length without it.
int sprintf(char *buffer, const char *format, ...);
int vsprintf(char *buffer, const char *format, va_list args);

// ---- reading formats --------------------------------------------------------

// What a conversion takes from the argument list, as the engine reads it:
// every "*" takes an int first; then the conversion letter decides. A
// conversion that ends in any other character prints that character and
// takes nothing more.
enum class ArgKind : char {
    Literal,   // "%%" and the like
    Int,       // d i u o x X c C (all 32-bit)
    Pointer,   // p
    String,    // s S
    Count,     // n: a pointer the count is stored through
    NoFloat,   // e E f g G: prints "NO FLOATS", takes nothing
};

constexpr int64_t NOT_GIVEN = -1;  // a width or precision left out

// One conversion, the text after a "%" up to the character that ends it.
// Flags, digits, ".", "*" and the length letters come in any
// order and the last width or precision read counts: digits give it, or a
// "*" does (its int when the engine formats; a negative one means none).
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    char length = 0;               // the last of h l L; every integer is 32-bit
    int64_t width = NOT_GIVEN;     // at most 2147483647
    int64_t precision = NOT_GIVEN; // "." alone gives 0
    int stars = 0;                 // ints taken by "*" before the conversion
    int width_star = -1;           // which of them gives the width, or -1
    int precision_star = -1;       // which gives the precision, or -1
    char conversion = 0;           // 0 when the format ends first
    ArgKind kind = ArgKind::Literal;
};

// Reads into `conv` the conversion that begins at `p`, just after its "%".
// Returns the first character after it (the NUL when the format ends inside it).
// The formatter and every check of a format's arguments read through here.
const char *read_conversion(const char *p, Conversion &conv);

struct FormatToken {
    const char *begin;  // the "%"
    const char *end;    // just after the conversion
    Conversion conv;
};

// Finds the next "%" sequence at or after `p`; false when the format ends
// first. On success `p` is moved past the sequence. A sequence cut short by
// the end of the format counts as a literal.
bool next_format_token(const char *&p, FormatToken &token);

// True when `text` used as a format takes exactly the arguments that
// `reference` takes: the same conversions in the same order with the same
// argument kinds, the same "*" arguments, and no "%n" or float conversion
// that the reference lacks. The check behind every translated format.
bool same_conversions(const char *text, const char *reference);

} // namespace norv

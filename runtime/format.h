// The formatting engine behind printf, fprintf and sprintf: a small printf
// without floating point over 32-bit integers. One core writes into a sink;
// the string sinks and the stream sink differ only in where bytes go.
#pragma once

#include "compat.h"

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

} // namespace norv

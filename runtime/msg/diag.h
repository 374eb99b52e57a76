// Uniform diagnostics on stderr: the utility name, a colon, a space and the
// message; errors add the system text of errno.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/base/process.h"  // utility_name

namespace norv {


// "name: " and the format (a message string is looked up first) with its
// arguments, and a line feed. Returns the line feed's putc result; errno is
// kept.
int report_warning(const char *format, ...);

// "name: " and the format (a message string is looked up first) with its
// arguments, nothing added: for messages whose text ends its own line.
// errno is kept; returns the characters printed.
int report_message(const char *format, ...);

// "name: " and the format (already looked-up text) with its arguments, then
// ": " and the system text of errno, or ": error N" when that text is
// empty, and a line feed. errno is kept; returns the characters printed.
int report_error(const char *format, ...);

// "name: " and the format (a message string is looked up first) with its
// arguments; a format beginning with "!" adds ": " and the system text of
// errno (": errno = N" when it is empty). Then a line feed and exit(1).
[[noreturn]] void report_fatal(const char *format, ...);

} // namespace norv

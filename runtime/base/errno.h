// The process-wide error number. A positive value is a Win32 error code as
// GetLastError gave it (five codes remapped); a negative value is one of the
// runtime's own conditions that Win32 has no code for.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

extern int errno;

// The runtime's own error codes.
enum : int {
    E_UNKNOWN = -1,      // unknown error
    E_NAMETOOLONG = -2,  // name too long
    E_SPIPE = -3,        // illegal seek
    E_2BIG = -4,         // argument too large
    E_RANGE = -5,        // result too large
    E_SRCH = -6,         // no such process
    E_NOSPC = -7,        // no space left on device
    E_NOTEMPTY = -8,     // directory not empty
    E_INTR = -9,         // interrupt
};

// Win32 codes the runtime sets directly.
enum : int {
    W_INVALID_FUNCTION = 1,
    W_FILE_NOT_FOUND = 2,
    W_PATH_NOT_FOUND = 3,
    W_TOO_MANY_OPEN_FILES = 4,
    W_INVALID_HANDLE = 6,
    W_NOT_ENOUGH_MEMORY = 8,
    W_INVALID_DATA = 13,
    W_INVALID_NAME = 123,
    W_NO_UNICODE_TRANSLATION = 1113,
};

// The mapping that errno_from_win32 applies to a GetLastError code.
int map_win32_error(unsigned long code);

// Sets errno from GetLastError (mapped) and returns -1, so that a failing
// call can end with `return errno_from_win32();`.
int errno_from_win32();

// The system's text for a Win32 code, exactly as FormatMessageA gives it
// (trailing blank included), in the OEM code page; "Unknown error" when the
// system has none (and for any negative n). Network and internet codes are
// looked up in their message modules. Without a buffer the text lives
// until the next call here or of strerror; with one, the text is written
// into it and nothing is allocated, as the heap needs (a text longer than
// the buffer gives "Unknown error").
const char *system_text(int n, char *buffer = nullptr, size_t size = 0);

// Releases the text the last unbuffered system_text call allocated.
void release_system_text();

} // namespace norv

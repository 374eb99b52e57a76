// The process-wide error number. A positive value is a Win32 error code as
// GetLastError gave it (five codes remapped); a negative value is one of the
// runtime's own conditions that Win32 has no code for.
#pragma once

#include "compat.h"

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
};

// The mapping that errno_from_win32 applies to a GetLastError code.
int map_win32_error(unsigned long code);

// Sets errno from GetLastError (mapped) and returns -1, so that a failing
// call can end with `return errno_from_win32();`.
int errno_from_win32();

// The text for an error number; valid until the next call.
const char *strerror(int n);

} // namespace norv

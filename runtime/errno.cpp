/*
 * Defines errno and turns GetLastError codes into the runtime's error numbers, remapping a few
 * Win32 codes onto others.
 */
#include "errno.h"
#include "win32.h"

namespace norv {

int errno;

int map_win32_error(unsigned long code)
{
    switch (code) {
    case ERROR_INVALID_NAME:         return ERROR_FILE_NOT_FOUND;
    case ERROR_BAD_PATHNAME:         return ERROR_FILE_NOT_FOUND;
    // No Win32 code fits, so this gets the runtime's own negative code, -2.
    case ERROR_FILENAME_EXCED_RANGE: return E_NAMETOOLONG;
    case ERROR_DIRECTORY:            return ERROR_PATH_NOT_FOUND;
    case ERROR_FILE_EXISTS:          return ERROR_ALREADY_EXISTS;
    default:                         return (int)code;
    }
}

int errno_from_win32()
{
    errno = map_win32_error(GetLastError());
    return -1;
}

} // namespace norv

#include "replace_file.h"
#include "runtime/base/errno.h"
#include "runtime/base/platform.h"
#include "runtime/base/win32.h"

namespace norv {

int replace_file(const char *from, const char *to)
{
    if (!is_win95()) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING))
            return 0;
        return errno_from_win32();
    }
    // The Windows 95 family has no replacing rename: the old file goes
    // first. A target that is not there is no obstacle.
    if (!DeleteFileA(to) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return errno_from_win32();
    if (MoveFileA(from, to))
        return 0;
    return errno_from_win32();
}

int remove_file(const char *name)
{
    if (DeleteFileA(name))
        return 0;
    return errno_from_win32();
}

} // namespace norv

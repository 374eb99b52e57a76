// rename and access on the system: MoveFileA with the families' retries,
// an old target kept aside until the new name is taken.
#include "runtime/fs/rename.h"
#include "runtime/base/codepage.h"
#include "runtime/base/ctype.h"
#include "runtime/base/errno.h"
#include "runtime/fs/fsops.h"
#include "runtime/fs/path.h"
#include "runtime/fs/stat.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

bool is_file(const char *path)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool identity_of(const char *path, BY_HANDLE_FILE_INFORMATION *info)
{
    ScopedHandle h(CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE |
                               (is_win95() ? 0 : FILE_SHARE_DELETE),
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h.valid() && GetFileInformationByHandle(h.get(), info);
}

bool same_entry(const char *a, const char *b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    return identity_of(a, &x) && identity_of(b, &y) &&
           x.dwVolumeSerialNumber == y.dwVolumeSerialNumber &&
           x.nFileIndexHigh == y.nFileIndexHigh && x.nFileIndexLow == y.nFileIndexLow;
}

DWORD move(const char *from, const char *to)
{
    return MoveFileA(from, to) ? 0 : GetLastError();
}

// Moves `from` to a free temporary name in the folder of `beside`, written
// into `aside` (PATH_MAX_ + 1 bytes). 0, or the error of the last try.
DWORD move_aside(const char *from, const char *beside, char *aside)
{
    static unsigned serial;
    DWORD error = ERROR_ALREADY_EXISTS;
    for (int tries = 0; tries < 16 && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS);
         ++tries) {
        if (!aside_name(beside, (GetCurrentProcessId() << 8) + serial++, aside, PATH_MAX_ + 1))
            return ERROR_FILENAME_EXCED_RANGE;
        error = move(from, aside);
    }
    return error;
}

// The retry: the old target goes aside under a free temporary name in its
// own folder, the move is made once more, and the old target is deleted
// only after the new one stands in its place. When anything fails, the old
// target comes back. Returns the error that counts (0 on success).
DWORD retry_with_target_aside(const char *existing, const char *new_name, DWORD first)
{
    char aside[PATH_MAX_ + 1];
    if (move_aside(new_name, new_name, aside))
        return first;  // the old target cannot move: nothing has changed
    DWORD retried = move(existing, new_name);
    if (retried) {
        move(aside, new_name);
        return retried;
    }
    if (unlink(aside) == 0)
        return 0;
    // The old target cannot be deleted: undo the move and put it back.
    DWORD kept = GetLastError();
    if (move(new_name, existing) == 0)
        move(aside, new_name);
    return kept ? kept : ERROR_ACCESS_DENIED;
}

// The name a folder listing shows for `path`'s last component.
bool listed_name(const char *path, char *out, size_t size)
{
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(path, &found);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    size_t length = strlen(found.cFileName);
    if (length >= size)
        return false;
    memcpy(out, found.cFileName, length + 1);
    return true;
}

// "Foo" to "foo": one entry under a new spelling. A system that takes the
// new name as the old one and keeps the spelling gets two renames through
// a free temporary name; nothing is ever deleted.
DWORD respell(const char *existing, const char *new_name)
{
    if (DWORD error = move(existing, new_name))
        return error;
    char now[MAX_PATH];
    const char *last = new_name;
    for (const char *p = new_name; *p; ++p)
        if (is_separator(*p) || (p == new_name + 1 && *p == ':'))
            last = p + 1;
    if (!listed_name(new_name, now, sizeof now) || !strcmp(now, last))
        return 0;
    char aside[PATH_MAX_ + 1];
    DWORD error = move_aside(existing, new_name, aside);
    if (error)
        return error;
    error = move(aside, new_name);
    if (error)
        move(aside, existing);
    return error;
}

} // namespace

bool names_differ_only_in_case(const char *a, const char *b)
{
    char x[PATH_MAX_ + 1], y[PATH_MAX_ + 1];
    DWORD n = full_path_name(a, sizeof x, x);
    DWORD m = full_path_name(b, sizeof y, y);
    if (!n || n >= sizeof x || !m || m >= sizeof y)
        return false;
    return strcmp(x, y) != 0 && strcasecmp(x, y) == 0 && same_entry(a, b);
}

int rename(const char *existing, const char *new_name)
{
    int current = current_drive();
    if (on_other_drives(existing, new_name, current < 0 ? 0 : current + 1)) {
        errno = W_NOT_SAME_DEVICE;
        return -1;
    }
    if (names_differ_only_in_case(existing, new_name)) {
        DWORD error = respell(existing, new_name);
        errno = (int)error;
        if (!error)
            return 0;
        SetLastError(error);
        return errno_from_win32();
    }
    DWORD error = move(existing, new_name);
    errno = (int)error;
    if (!error)
        return 0;
    struct stat st;
    RenameFailure f{platform_family(), error,
                    stat(existing, &st) == 0 && !s_isdir(st.st_mode), is_file(new_name), false};
    if (rename_retries(f)) {
        f.same_entry = same_entry(existing, new_name);
        if (rename_retries(f))
            error = retry_with_target_aside(existing, new_name, error);
    }
    if (!error)
        return 0;
    SetLastError(error);
    return errno_from_win32();
}

int access(const char *path, int mode)
{
    if ((unsigned)mode > 7) {
        errno = W_INVALID_FUNCTION;
        return -1;
    }
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    if (int error = access_error(st.st_mode, mode)) {
        errno = error;
        return -1;
    }
    return 0;
}

} // namespace norv

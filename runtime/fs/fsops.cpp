/*
 * Makes the directory and attribute changes by Win32 calls, leaving the decisions to fsrules
 * (mkdir_mode, plan_chmod, parent_cut). Each path-taking entry point first passes the path through
 * path_refused. rmdir and unlink share delete_entry, which clears blocking attributes and restores
 * them on failure. Where a clean-up call follows a failure, the first Win32 error is kept and
 * reported through fail_with. mkdir relies on stat and chmod. make_parent_directories recurses
 * through mkdir with a narrowed creation mask.
 */
#include "runtime/fs/fsops.h"
#include "runtime/base/names.h"
#include "runtime/io/openplan.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/fs/fsrules.h"
#include "runtime/base/platform.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

const DWORD FSCTL_SET_COMPRESSION_ = 0x9C040;

// Sets errno from `error` and returns -1, for failures whose error had to
// outlive a clean-up call.
int fail_with(DWORD error)
{
    // Puts the saved code back so that errno_from_win32 reports it and not the result of the
    // clean-up call.
    SetLastError(error);
    return errno_from_win32();
}

// Clears read-only, hidden and system so that the delete can go through,
// and puts them back when it does not.
template <class Delete>
int delete_entry(const char *path, Delete remove)
{
    if (path_refused(path))
        return -1;
    // cleared is true only when one of the three bits was set and clearing them succeeded, so only
    // then is anything restored.
    DWORD old = GetFileAttributesA(path);
    bool cleared = old != INVALID_FILE_ATTRIBUTES &&
                   (old & (A_READONLY | A_HIDDEN | A_SYSTEM)) &&
                   SetFileAttributesA(path, 0);
    if (remove(path))
        return 0;
    // Read before set_attributes, whose own calls may replace the last error.
    DWORD error = GetLastError();
    if (cleared)
        set_attributes(path, settable_attributes(old));
    return fail_with(error);
}

// The system file time of `t` through the DOS date, or nullptr in `*place`
// when the time is the empty DOS date and the old time is to stay.
bool to_file_time(time_t t, FILETIME *ft, FILETIME **place)
{
    DosTime dos = unix_time_to_dos(t);
    // Only EMPTY_DOS_TIME gives date 0; other times clamp to DOS_FIRST_DATE or later. A null time
    // makes SetFileTime keep the old value.
    if (dos.date == 0) {
        *place = nullptr;
        return true;
    }
    *place = ft;
    return DosDateTimeToFileTime(dos.date, dos.time, ft) != 0;
}

} // namespace

bool set_attributes(const char *path, uint32_t attributes)
{
    if ((attributes & A_READONLY) && (attributes & (A_HIDDEN | A_SYSTEM)) &&
        !SetFileAttributesA(path, attributes & ~A_READONLY))
        return false;
    return SetFileAttributesA(path, attributes) != 0;
}

int mkdir(const char *path, uint32_t mode)
{
    if (path_refused(path))
        return -1;
    if (!CreateDirectoryA(path, nullptr))
        return errno_from_win32();
    struct stat st;
    // The new directory's status shows the compression it inherited from its parent, which
    // mkdir_mode keeps.
    if (stat(path, &st) != 0)
        return -1;
    // umask(0) then umask(mask) reads the mask without changing it; mode 0777 with mask 022 gives
    // 0755.
    int mask = umask(0);
    umask(mask);
    return chmod(path, mkdir_mode(mode, st.st_mode, mask));
}

int rmdir(const char *path)
{
    return delete_entry(path, [](const char *p) { return RemoveDirectoryA(p) != 0; });
}

int unlink(const char *path)
{
    return delete_entry(path, [](const char *p) { return DeleteFileA(p) != 0; });
}

int chmod(const char *path, uint32_t mode)
{
    if (path_refused(path))
        return -1;
    uint32_t wanted = mode_to_attributes(mode);
    // The current attributes tell plan_chmod whether the compressed bit changes.
    DWORD current = GetFileAttributesA(path);
    if (current == INVALID_FILE_ATTRIBUTES)
        return errno_from_win32();
    ChmodPlan plan = plan_chmod(wanted, current);
    if (!set_attributes(path, plan.first))
        return errno_from_win32();
    if (!plan.compress_request)
        return 0;

    // The request needs write access as well as read access.
    DWORD error = 0;
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileA open a directory as well as a file.
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    } else {
        USHORT format = plan.format;
        DWORD returned;
        if (!DeviceIoControl(h, FSCTL_SET_COMPRESSION_, &format, sizeof format, nullptr, 0,
                             &returned, nullptr))
            error = GetLastError();
        CloseHandle(h);
    }
    // The final read-only set is tried even when the request failed, but its error is recorded
    // only when no earlier error was.
    if (plan.set_last && !set_attributes(path, plan.last) && !error)
        error = GetLastError();
    return error ? fail_with(error) : 0;
}

int utime(const char *path, const struct utimbuf *times)
{
    if (path_refused(path))
        return -1;
    time_t access, modification;
    if (times) {
        access = times->actime;
        modification = times->modtime;
    } else {
        access = modification = time(nullptr);
    }
    FILETIME a, m, *pa, *pm;
    // Fails only when DosDateTimeToFileTime rejects the words.
    if (!to_file_time(access, &a, &pa) || !to_file_time(modification, &m, &pm))
        return errno_from_win32();

    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return errno_from_win32();

    if (attributes & A_DIRECTORY) {
        // open() is not used for directories; a directory handle needs the backup-semantics flag.
        ScopedHandle h(CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!h.valid())
            return is_win95() ? 0 : errno_from_win32();
        if (!SetFileTime(h.get(), nullptr, pa, pm))
            return errno_from_win32();
        return 0;
    }

    // Read-only is cleared because opening for writing would otherwise fail; when the clearing
    // fails, cleared stays false and the open reports the error.
    bool cleared = (attributes & A_READONLY) &&
                   SetFileAttributesA(path, settable_attributes(attributes) & ~A_READONLY);
    int fd = open(path, O_WRONLY);
    if (fd < 0) {
        int error = errno;
        if (cleared)
            set_attributes(path, settable_attributes(attributes));
        errno = error;
        return -1;
    }
    // The creation time is passed as null and stays unchanged; the error is taken before close and
    // the attribute restore can replace it.
    DWORD error = SetFileTime(static_cast<HANDLE>(fd_handle(fd)), nullptr, pa, pm)
                      ? 0 : GetLastError();
    close(fd);
    if (cleared)
        set_attributes(path, settable_attributes(attributes));
    return error ? fail_with(error) : 0;
}

time_t time(time_t *out)
{
    SYSTEMTIME st;
    // GetSystemTime gives UTC, so no time-zone shift is applied.
    GetSystemTime(&st);
    time_t t = civil_to_unix_time(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                                  st.wSecond);
    if (out)
        *out = t;
    return t;
}

int make_parent_directories(char *path)
{
    size_t cut = parent_cut(path);
    if (cut == 0)
        return 0;
    char saved = path[cut];
    // The path is ended at the cut in place; "a/b/c" gives cut 3 and is read as "a/b", and the
    // recursion then reads "a".
    path[cut] = 0;

    int result;
    struct stat st;
    // An existing parent that is not a directory makes the whole call fail.
    if (stat(path, &st) == 0) {
        result = s_isdir(st.st_mode) ? 0 : -1;
        if (result)
            errno = W_PATH_NOT_FOUND;
    } else if (errno == W_FILE_NOT_FOUND || errno == W_PATH_NOT_FOUND) {
        // Ancestors are made before this parent, so mkdir always finds its own parent present.
        result = make_parent_directories(path);
        if (result == 0 && !last_component_is_dot(path)) {
            // The mask is narrowed only for this mkdir and then restored; errno is saved around
            // the umask call.
            int mask = umask(0);
            umask(parent_mask(mask));
            result = mkdir(path, 0777);
            int error = errno;
            umask(mask);
            errno = error;
            if (result != 0 && errno == ERROR_ALREADY_EXISTS)
                result = 0;
        }
    } else {
        result = -1;
    }
    // Restored on every branch, so the caller gets its string back unchanged.
    path[cut] = saved;
    return result;
}

} // namespace norv

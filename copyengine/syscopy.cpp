// The system side of the copy engine: the system copy with its carry-over
// of times and attributes, file identity, canonical names through the
// full-path and volume queries, and a drive's free space.
#include "copyfile.h"
#include "copyrules.h"
#include "syscopy.h"

#include "runtime/base/codepage.h"
#include "runtime/base/ctype.h"
#include "runtime/fs/dostime.h"
#include "runtime/base/errno.h"
#include "runtime/fs/fsops.h"
#include "runtime/base/heap.h"
#include "runtime/fs/path.h"
#include "runtime/fs/rename.h"
#include "runtime/base/platform.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

DWORD share_all() { return FILE_SHARE_READ | FILE_SHARE_WRITE | (is_win95() ? 0 : FILE_SHARE_DELETE); }

bool identity_of(const char *path, BY_HANDLE_FILE_INFORMATION *info)
{
    ScopedHandle h(CreateFileA(path, 0, share_all(), nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h.valid() && GetFileInformationByHandle(h.get(), info);
}

bool same_time(const FILETIME &a, const FILETIME &b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// The volume's file-system flags; the last volume asked is remembered, so
// a run over one volume asks once.
bool volume_flags(const char *root, DWORD *flags)
{
    static char last_root[PATH_MAX_ + 1];
    static DWORD last_flags;
    if (last_root[0] && !strcasecmp(last_root, root)) {
        *flags = last_flags;
        return true;
    }
    DWORD max_component;
    char fs_name[25];
    if (!GetVolumeInformationA(root, nullptr, 0, nullptr, &max_component, flags, fs_name,
                               sizeof fs_name))
        return false;
    size_t length = strlen(root);
    if (length < sizeof last_root) {
        memcpy(last_root, root, length + 1);
        last_flags = *flags;
    }
    return true;
}

} // namespace

int file_identity_equal(const char *a, const char *b)
{
    BY_HANDLE_FILE_INFORMATION x, y;
    if (!identity_of(a, &x) || !identity_of(b, &y))
        return -1;
    if (x.nFileIndexHigh != y.nFileIndexHigh || x.nFileIndexLow != y.nFileIndexLow)
        return 0;
    if (x.dwVolumeSerialNumber == y.dwVolumeSerialNumber)
        return 1;
    return x.nFileSizeHigh == y.nFileSizeHigh && x.nFileSizeLow == y.nFileSizeLow &&
           x.nNumberOfLinks == y.nNumberOfLinks && same_time(x.ftLastWriteTime, y.ftLastWriteTime) &&
           same_time(x.ftCreationTime, y.ftCreationTime) &&
           x.dwFileAttributes == y.dwFileAttributes;
}

bool source_readable(const char *path)
{
    ScopedHandle h(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h.valid();
}

SourceHold::~SourceHold()
{
    if (handle_)
        CloseHandle(handle_);
}

bool SourceHold::open(const char *path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, share_all(), nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        errno_from_win32();
        return false;
    }
    handle_ = h;
    return true;
}

namespace {

const DWORD ERROR_READ_FAULT_ = 30;  // "The system cannot read from the specified device."
const DWORD GUARD_BITS = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The copy's length when it is a file on a disk (a device has none).
bool disk_file_size(const char *path, uint64_t *size, DWORD *attributes)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    *size = ((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    *attributes = data.dwFileAttributes;
    return true;
}

// False when the copy is shorter than the source (the system copy may
// answer success after a read error); the source's own size is asked only
// then, for a file that shrank since its status was read.
bool copy_whole(const char *source, const char *target, const struct stat *st, DWORD *attributes)
{
    uint64_t copied, now;
    DWORD ignored;
    *attributes = INVALID_FILE_ATTRIBUTES;
    if (!s_isreg(st->st_mode) || !disk_file_size(target, &copied, attributes))
        return true;
    if (copied >= (uint64_t)st->st_size)
        return true;
    return disk_file_size(source, &now, &ignored) && copied == now;
}

// The carry-over onto a whole copy: with `preserve` the source's times and
// attributes (plus archive), read back; otherwise the current time and
// only archive (and compressed, where the copy has it).
int carry_over(const char *source, const char *target, const struct stat *st, int preserve,
               DWORD attributes)
{
    if (!preserve) {
        // The current time through a handle that asks only to change
        // attributes; a target that refuses even that (read-only on some
        // systems) goes through utime, which lifts the read-only bit.
        DosTime dos = unix_time_to_dos(time(nullptr));
        FILETIME now;
        ScopedHandle h(CreateFileA(target, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
        if (!h.valid() || !DosDateTimeToFileTime(dos.date, dos.time, &now) ||
            !SetFileTime(h.get(), nullptr, &now, &now))
            utime(target, nullptr);
        h.reset();
        if (attributes == INVALID_FILE_ATTRIBUTES)
            attributes = GetFileAttributesA(target);
        DWORD keep = attributes != INVALID_FILE_ATTRIBUTES ? attributes & FILE_ATTRIBUTE_COMPRESSED : 0;
        SetFileAttributesA(target, keep | FILE_ATTRIBUTE_ARCHIVE);
        return 0;
    }
    // Times first: the attributes may make the copy read-only.
    struct utimbuf times = {st->st_atime, st->st_mtime};
    int failed = utime(target, &times) ? errno : 0;
    DWORD from = GetFileAttributesA(source);
    if (from == INVALID_FILE_ATTRIBUTES) {
        if (!failed)
            failed = map_win32_error(GetLastError());
    } else {
        DWORD wanted = (from & ~(FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_DIRECTORY)) |
                       FILE_ATTRIBUTE_ARCHIVE;
        if (attributes != INVALID_FILE_ATTRIBUTES)
            wanted |= attributes & FILE_ATTRIBUTE_COMPRESSED;
        if (!set_attributes(target, wanted) && !failed)
            failed = map_win32_error(GetLastError());
        // Read back: a system may answer success and keep less.
        DWORD kept = GetFileAttributesA(target);
        if (!failed && (kept == INVALID_FILE_ATTRIBUTES || (kept & GUARD_BITS) != (wanted & GUARD_BITS)))
            failed = W_ACCESS_DENIED;
    }
    if (failed) {
        errno = failed;
        return -2;
    }
    return 0;
}

// A name this call made and must take away again; the copy's own error
// is the one that counts.
void drop(const char *path)
{
    DWORD error = GetLastError();
    int saved = errno;
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path);
    errno = saved;
    SetLastError(error);
}

// The copy made, checked and carried over at `made`; -1 or -2 with errno
// after taking it away again when `made_here`.
int finish(const char *source, const char *made, const struct stat *st, int preserve,
           bool made_here)
{
    DWORD attributes;
    if (!copy_whole(source, made, st, &attributes)) {
        if (made_here)
            drop(made);
        SetLastError(ERROR_READ_FAULT_);
        return errno_from_win32();
    }
    return carry_over(source, made, st, preserve, attributes);
}

// The old target's place taken by the checked copy at `temporary`.
bool put_in_place(const char *temporary, const char *target, bool clear_guard)
{
    DWORD old = GetFileAttributesA(target);
    bool cleared = clear_guard && old != INVALID_FILE_ATTRIBUTES && (old & GUARD_BITS) &&
                   SetFileAttributesA(target, old & ~GUARD_BITS);
    bool done;
    if (!is_win95()) {
        done = MoveFileExA(temporary, target, MOVEFILE_REPLACE_EXISTING) != 0;
    } else {
        // No replacing move: the old target goes just before the rename.
        done = DeleteFileA(target) && GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES &&
               (MoveFileA(temporary, target) || MoveFileA(temporary, target));
        if (!done && GetFileAttributesA(target) == INVALID_FILE_ATTRIBUTES) {
            // The old target is gone and the copy keeps its temporary
            // name: the data are kept there rather than lost.
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    if (!done) {
        DWORD error = GetLastError();
        if (cleared)
            set_attributes(target, old);
        drop(temporary);
        SetLastError(error ? error : ERROR_ACCESS_DENIED);
    }
    return done;
}

int copy_through_temporary(const char *source, const char *target, const struct stat *st,
                           int preserve, bool clear_guard)
{
    static unsigned serial;
    char temporary[PATH_MAX_ + 1];
    DWORD error = ERROR_FILE_EXISTS;
    for (int tries = 0; tries < 16 && error == ERROR_FILE_EXISTS; ++tries) {
        if (!temporary_beside(target, "~cp", (GetCurrentProcessId() << 8) + serial++, temporary,
                              sizeof temporary)) {
            error = ERROR_FILENAME_EXCED_RANGE;
            break;
        }
        if (CopyFileA(source, temporary, TRUE))
            error = 0;
        else if ((error = GetLastError()) == ERROR_ALREADY_EXISTS)
            error = ERROR_FILE_EXISTS;
    }
    if (error) {
        if (error != ERROR_FILE_EXISTS)
            drop(temporary);  // a partial copy of this call
        SetLastError(error);
        return errno_from_win32();
    }
    if (int result = finish(source, temporary, st, preserve, true)) {
        if (result == -2)
            drop(temporary);
        return result;
    }
    if (!put_in_place(temporary, target, clear_guard))
        return errno_from_win32();
    return 0;
}

} // namespace

int m_cp(const char *source, const char *target, const struct stat *st, int preserve)
{
    int result = system_copy(source, target, st, preserve, Replace::Fresh, false);
    if (result == COPY_FOUND_TARGET)
        result = system_copy(source, target, st, preserve, Replace::Temporary, false);
    return result;
}

int system_copy(const char *source, const char *target, const struct stat *st, int preserve,
                Replace plan, bool clear_guard)
{
    switch (plan) {
    case Replace::Refused:
        SetLastError(ERROR_ACCESS_DENIED);
        return errno_from_win32();
    case Replace::Temporary:
        return copy_through_temporary(source, target, st, preserve, clear_guard);
    case Replace::Into:
        if (!CopyFileA(source, target, FALSE))
            return errno_from_win32();
        return finish(source, target, st, preserve, false);
    case Replace::Fresh:
        break;
    }
    if (!CopyFileA(source, target, TRUE)) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return COPY_FOUND_TARGET;
        // The target is made only after the source is open: a target that
        // is there now while the source can be read is this call's partial copy.
        if (GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES && source_readable(source))
            drop(target);
        SetLastError(error);
        return errno_from_win32();
    }
    return finish(source, target, st, preserve, true);
}

bool file_identity(const char *path, FileIdentity *id)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!identity_of(path, &info))
        return false;
    *id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

bool folder_is_link(const char *path)
{
    // As the folder's listing shows it: the name's own attributes, not
    // those of the folder it leads to.
    const DWORD link = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(path, &found);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return (found.dwFileAttributes & link) == link;
}

bool make_folder_link(const char *link, const char *existing)
{
    if (is_win95())
        return false;
    using CreateLink = BOOLEAN(WINAPI *)(LPCSTR, LPCSTR, DWORD);
    using FinalPath = DWORD(WINAPI *)(HANDLE, LPSTR, DWORD, DWORD);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    CreateLink create = reinterpret_cast<CreateLink>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "CreateSymbolicLinkA")));
    FinalPath final_path = reinterpret_cast<FinalPath>(
        reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetFinalPathNameByHandleA")));
    if (!create || !final_path)
        return false;
    char folder[MAX_PATH + 8];
    DWORD length;
    {
        ScopedHandle h(CreateFileA(existing, 0, share_all(), nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!h.valid())
            return false;
        length = final_path(h.get(), folder, sizeof folder, 0);
    }
    if (!length || length >= sizeof folder)
        return false;
    const DWORD directory_link = 1;  // SYMBOLIC_LINK_FLAG_DIRECTORY
    if (create(link, folder, directory_link) && folder_is_link(link) &&
        file_identity_equal(link, existing) == 1)
        return true;
    DWORD made = GetFileAttributesA(link);
    if (made != INVALID_FILE_ATTRIBUTES)
        remove_checked(link, (made & FILE_ATTRIBUTE_DIRECTORY) != 0);
    return false;
}

int remove_checked(const char *path, bool folder)
{
    // The name may afterwards reach another file (a case variant on a
    // case-sensitive system): only the same file still there is a failure.
    FileIdentity before, after;
    bool known = file_identity(path, &before);
    if ((folder ? rmdir(path) : unlink(path)) != 0) {
        // A folder link the plain calls follow into its folder: the link
        // itself, opened as a link, deleted when closed.
        if (!folder || !folder_is_link(path))
            return -1;
        int error = errno;
        HANDLE h = CreateFileA(path, DELETE, share_all(), nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT |
                                   FILE_FLAG_DELETE_ON_CLOSE,
                               nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            errno = error;
            return -1;
        }
        CloseHandle(h);
    }
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES ||
        (known && file_identity(path, &after) && !(after == before)))
        return 0;
    errno = W_ACCESS_DENIED;
    return -1;
}

char *canonical_path(const char *path, char *buffer)
{
    char full[PATH_MAX_ + 1];
    DWORD n = full_path_name(path, PATH_MAX_, full);
    if (n > 0 && n < PATH_MAX_) {
        DWORD flags;
        char *root = volume_root(full);
        bool queried = root && volume_flags(root, &flags);
        free(root);
        if (queried) {
            bool fold = !(flags & FS_CASE_SENSITIVE);
            size_t i = 0;
            for (; full[i] && i < CANONICAL_SIZE - 1; ++i) {
                char c = full[i] == '\\' ? '/' : full[i];
                buffer[i] = fold && isupper((unsigned char)c) ? (char)tolower((unsigned char)c) : c;
            }
            buffer[i] = 0;
            return buffer;
        }
    }
    int drive = current_drive();
    const char *rest = path;
    if (isalpha((unsigned char)path[0]) && path[1] == ':') {
        drive = tolower((unsigned char)path[0]) - 'a';
        rest += 2;
    }
    char cwd[PATH_MAX_ + 1] = "";
    if (drive >= 0 && getcwd_drive(drive + 1, cwd) != 0)
        cwd[0] = 0;
    if (!canonical_by_hand(drive, cwd, rest, buffer, CANONICAL_SIZE)) {
        errno = E_NAMETOOLONG;
        return nullptr;
    }
    return buffer;
}

int drive_space(int drive, DriveSpace *record)
{
    if (drive == 0)
        drive = current_drive() + 1;
    if (drive < 1 || drive > 26) {
        errno = 15;  // the system's "cannot find the drive"
        return -1;
    }
    char root[4] = {(char)('A' + drive - 1), ':', '\\', 0};
    DWORD per_cluster, per_sector, free_clusters, total_clusters;
    if (!GetDiskFreeSpaceA(root, &per_cluster, &per_sector, &free_clusters, &total_clusters))
        return errno_from_win32();
    record->free_sectors = (uint64_t)free_clusters * per_cluster;
    record->total_sectors = (uint64_t)total_clusters * per_cluster;
    record->bytes_per_sector = (uint16_t)per_sector;
    // The old call stops at 2 GiB on some systems; the newer one, where the
    // system has it, counts in bytes.
    using FreeSpaceEx = BOOL(WINAPI *)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    FreeSpaceEx ex = reinterpret_cast<FreeSpaceEx>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA")));
    ULARGE_INTEGER available, total, ignored;
    if (ex && per_sector && ex(root, &available, &total, &ignored)) {
        record->free_sectors = available.QuadPart / per_sector;
        record->total_sectors = total.QuadPart / per_sector;
    }
    // The label is read into a buffer that holds any label, then cut to the
    // record's field.
    char label[MAX_PATH + 1];
    memset(record->volume_name, 0, sizeof record->volume_name);
    if (!GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0))
        return errno_from_win32();
    size_t length = strlen(label);
    if (length > sizeof record->volume_name - 1)
        length = sizeof record->volume_name - 1;
    memcpy(record->volume_name, label, length);
    return 0;
}

} // namespace norv

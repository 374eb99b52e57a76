// The system side of the copy engine: the system copy with its carry-over
// of times and attributes, file identity, canonical names through the
// full-path and volume queries, and a drive's free space.
#include "copyfile.h"
#include "copyrules.h"
#include "syscopy.h"

#include "runtime/base/ctype.h"
#include "runtime/fs/dostime.h"
#include "runtime/base/errno.h"
#include "runtime/fs/fsops.h"
#include "runtime/base/heap.h"
#include "runtime/fs/path.h"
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

bool target_refuses_writing(const char *path)
{
    ScopedHandle h(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr));
    if (h.valid())
        return false;
    DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_LOCK_VIOLATION;
}

namespace {

// The copy itself. A target the caller did not see is made with the system
// copy's "fail if it exists": so the call knows for certain whether it made
// the target, and a target that is there after all is copied over but
// never deleted.
bool copy_data(const char *source, const char *target, int existed)
{
    if (existed < 0)
        existed = GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES;
    if (existed)
        return CopyFileA(source, target, FALSE) != 0;
    if (CopyFileA(source, target, TRUE))
        return true;
    DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
        return CopyFileA(source, target, FALSE) != 0;
    // The target is made only after the source is open: a target that is
    // there now while the source can be read is this call's partial copy.
    if (GetFileAttributesA(target) != INVALID_FILE_ATTRIBUTES && source_readable(source))
        unlink(target);
    SetLastError(error);
    return false;
}

} // namespace

int m_cp(const char *source, const char *target, const struct stat *st, int preserve)
{
    return system_copy(source, target, st, preserve, -1);
}

int system_copy(const char *source, const char *target, const struct stat *st, int preserve,
                int existed)
{
    if (!copy_data(source, target, existed))
        return errno_from_win32();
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
        DWORD attributes = GetFileAttributesA(target);
        DWORD keep = attributes != INVALID_FILE_ATTRIBUTES ? attributes & FILE_ATTRIBUTE_COMPRESSED : 0;
        SetFileAttributesA(target, keep | FILE_ATTRIBUTE_ARCHIVE);
        return 0;
    }
    // Times first: the attributes may make the copy read-only.
    struct utimbuf times = {st->st_atime, st->st_mtime};
    int failed = utime(target, &times) ? errno : 0;
    DWORD attributes = GetFileAttributesA(source);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!failed)
            failed = map_win32_error(GetLastError());
    } else {
        DWORD now = GetFileAttributesA(target);
        DWORD wanted = (attributes & ~(FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_DIRECTORY)) |
                       FILE_ATTRIBUTE_ARCHIVE;
        if (now != INVALID_FILE_ATTRIBUTES)
            wanted |= now & FILE_ATTRIBUTE_COMPRESSED;
        // Read-only goes on last, in a call of its own: some systems store
        // hidden and system only while the file is still writable.
        if ((wanted & FILE_ATTRIBUTE_READONLY) &&
            !SetFileAttributesA(target, wanted & ~FILE_ATTRIBUTE_READONLY) && !failed)
            failed = map_win32_error(GetLastError());
        if (!SetFileAttributesA(target, wanted) && !failed)
            failed = map_win32_error(GetLastError());
    }
    if (failed) {
        errno = failed;
        return -2;
    }
    return 0;
}

char *canonical_path(const char *path, char *buffer)
{
    char full[PATH_MAX_ + 1];
    char *part;
    DWORD n = GetFullPathNameA(path, PATH_MAX_, full, &part);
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

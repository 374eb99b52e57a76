// File status. stat turns the name into a full name, looks it up (its find
// entry, or for directories that cannot be listed, such as drive roots and
// names ending in a separator, its attributes and, on the NT family, the
// information of an open handle), and builds the record from the result,
// which has the layout of BY_HANDLE_FILE_INFORMATION so that a handle's
// answer can replace it whole.
#include "runtime/fs/stat.h"
#include "runtime/base/codepage.h"
#include "runtime/base/errno.h"
#include "runtime/base/names.h"
#include "runtime/fs/path.h"
#include "runtime/base/platform.h"
#include "runtime/fs/security.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

typedef BY_HANDLE_FILE_INFORMATION FileInfo;

uint32_t fields = SF_PROGRAMS;

enum : int { W_NOT_SUPPORTED = 50 };

bool links_off()
{
    static int off = -1;
    if (off < 0)
        off = getenv("RQ_NTLINKS_OFF") != nullptr;
    return off;
}

uint64_t filetime_value(const FILETIME &t)
{
    return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// The system's DOS conversion, within the range where it is exact on every
// platform (some wrap years after 2107 instead of failing); every time
// outside it reads as 1980-01-01.
time_t filetime_seconds(const FILETIME &t)
{
    WORD date = DOS_FIRST_DATE, time = 0;
    if (!filetime_in_dos_range(filetime_value(t)) || !FileTimeToDosDateTime(&t, &date, &time)) {
        date = DOS_FIRST_DATE;
        time = 0;
    }
    return dos_to_unix_time(date, time);
}

HANDLE open_for_query(const char *name)
{
    return CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The low 16 bits of the file's internal index from the native query
// (ntdll, loaded by name: the programs never select it), or 0xFFFF.
uint16_t native_index(HANDLE handle)
{
    struct StatusBlock {
        void *status;
        ULONG_PTR information;
    };
    typedef LONG(WINAPI * Query)(HANDLE, StatusBlock *, void *, ULONG, int);
    static Query query;
    if (!query) {
        if (HMODULE ntdll = LoadLibraryA("ntdll.dll"))
            query = reinterpret_cast<Query>(
                reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "ZwQueryInformationFile")));
        if (!query) {
            errno = W_NOT_SUPPORTED;
            return 0xFFFF;
        }
    }
    StatusBlock block = {};
    uint64_t index = 0;
    LONG status = query(handle, &block, &index, sizeof index, 6);  // FileInternalInformation
    if (status != 0) {
        errno = int(status);
        return 0xFFFF;
    }
    return uint16_t(index);
}

void info_from_entry(const WIN32_FIND_DATAA &e, FileInfo &info)
{
    info = FileInfo{};
    info.dwFileAttributes = e.dwFileAttributes;
    info.ftCreationTime = e.ftCreationTime;
    info.ftLastAccessTime = e.ftLastAccessTime;
    info.ftLastWriteTime = e.ftLastWriteTime;
    info.nFileSizeHigh = e.nFileSizeHigh;
    info.nFileSizeLow = e.nFileSizeLow;
    info.nNumberOfLinks = 1;
    info.nFileIndexLow = 3;
}

// Link count (and index) from an open handle, when selected, on NT.
void select_links(const char *name, FileInfo &info)
{
    if (is_win95() || !(fields & (SF_LINKS | SF_INDEX)) || links_off())
        return;
    ScopedHandle handle(open_for_query(name));
    if (!handle.valid())
        return;
    FileInfo by_handle;
    if (GetFileInformationByHandle(handle.get(), &by_handle) && by_handle.nNumberOfLinks != 1) {
        info = by_handle;
        info.nFileIndexLow = 3;
    }
    if (fields & SF_INDEX)
        info.nFileIndexLow = native_index(handle.get());
}

// The lookup; `name` is a buffer with room for one more character, which a
// directory name gains on NT.
int lookup(char *name, FileInfo &info)
{
    if (strchr(name, '?') || strchr(name, '*')) {
        errno = W_FILE_NOT_FOUND;  // wild cards never name a file
        return -1;
    }
    WIN32_FIND_DATAA entry = {};
    bool by_attributes = false;
    HANDLE search = FindFirstFileA(name, &entry);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DWORD attributes = GetFileAttributesA(name);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            errno = map_win32_error(error);
            return -1;
        }
        entry = WIN32_FIND_DATAA{};
        entry.dwFileAttributes = attributes;
        by_attributes = true;
    } else {
        FindClose(search);
        // The Windows 95 family lists the first entry inside a root instead
        // of the root itself.
        if (is_win95() && win95_root_shape(name)) {
            DWORD attributes = GetFileAttributesA(name);
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                entry = WIN32_FIND_DATAA{};
                entry.dwFileAttributes = attributes;
            }
        }
    }
    info_from_entry(entry, info);
    select_links(name, info);

    if (!is_win95() && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        size_t length = strlen(name);
        if (length && !is_separator(name[length - 1])) {
            name[length] = '\\';
            name[length + 1] = '\0';
        }
    }
    if (by_attributes && !is_win95()) {
        ScopedHandle handle(open_for_query(name));
        FileInfo by_handle;
        if (handle.valid() && GetFileInformationByHandle(handle.get(), &by_handle))
            info = by_handle;
    }
    if (by_attributes && info.nFileIndexLow == 3)
        info.nFileIndexLow = 2;
    return 0;
}

void build_record(const FileInfo &info, const char *name, struct stat *st)
{
    memset(st, 0, sizeof *st);
    st->st_ino = uint16_t(info.nFileIndexLow);
    st->st_nlink = int16_t(info.nNumberOfLinks ? info.nNumberOfLinks : 1);
    st->st_size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    st->st_mode = attributes_to_mode(info.dwFileAttributes);
    FILETIME access = info.ftLastAccessTime, creation = info.ftCreationTime;
    if (!filetime_value(access))
        access = info.ftLastWriteTime;
    if (!filetime_value(creation))
        creation = info.ftLastWriteTime;
    if (fields & SF_ATIME)
        st->st_atime = filetime_seconds(access);
    if (fields & SF_CTIME)
        st->st_ctime = filetime_seconds(creation);
    if (fields & SF_MTIME)
        st->st_mtime = filetime_seconds(info.ftLastWriteTime);
    if ((fields & (SF_OWNER | SF_GROUP)) && name && security_enabled())
        owner_group(name, INVALID_HANDLE_VALUE, (fields & SF_OWNER) ? &st->st_uid : nullptr,
                    (fields & SF_GROUP) ? &st->st_gid : nullptr);
}

uint32_t drive_number(const char *name)
{
    int drive = drive_number_of(name);
    if (drive >= 0)
        return uint32_t(drive);
    char cwd[PATH_MAX_ + 1];
    DWORD got = current_directory(sizeof cwd, cwd);
    if (got == 0 || got > PATH_MAX_)
        return 0;
    return uint32_t(drive_of_directory(cwd) + 1);
}

} // namespace

uint32_t stat_fields() { return fields; }
void stat_select_fields(uint32_t word) { fields = word; }

int drive_number_of(const char *name)
{
    if (name[0] && name[1] == ':') {
        char c = name[0];
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 1;
        if (c >= 'A' && c <= 'Z')
            return c - 'A' + 1;
        return 0;
    }
    if (is_separator(name[0]) && is_separator(name[1]))
        return 0;
    return -1;
}

void win95_repair(const char *given, char *full)
{
    bool given_drive = given[0] && given[1] == ':';
    if (!given_drive && full[0] && full[1] == ':' && is_separator(full[2]) &&
        is_separator(full[3]))
        memmove(full, full + 2, strlen(full + 2) + 1);
    size_t length = strlen(full);
    while (length > 3 && is_separator(full[length - 1]))
        full[--length] = '\0';
}

bool win95_root_shape(const char *name)
{
    size_t n = strlen(name);
    int seps = 0;
    for (const char *p = name; *p && seps < 5; ++p)
        seps += is_separator(*p);
    bool two_first = n >= 2 && is_separator(name[0]) && is_separator(name[1]);
    bool drive_sep = n >= 3 && name[1] == ':' && is_separator(name[2]);
    bool first_sep = n >= 1 && is_separator(name[0]);
    bool last_sep = n >= 1 && is_separator(name[n - 1]);
    return (seps == 3 && n >= 5 && two_first) ||
           (seps == 4 && n >= 6 && two_first && last_sep) ||
           (seps == 1 && n >= 3 && drive_sep) ||
           (seps == 2 && n >= 5 && drive_sep && last_sep) ||
           (n == 1 && first_sep) ||
           (seps == 2 && n >= 3 && first_sep && last_sep);
}

int stat(const char *path, struct stat *st)
{
    if (!path) {
        errno = W_INVALID_FUNCTION;
        return -1;
    }
    if (!path[0]) {
        errno = W_FILE_NOT_FOUND;
        return -1;
    }
    if (path_refused(path))
        return -1;
    // Room for the 259 characters a full name may have, the separator the
    // lookup adds to a directory, and the terminator.
    char full[PATH_MAX_ + 2];
    DWORD got = full_path_name(path, PATH_MAX_, full);
    if (got == 0)
        return errno_from_win32();
    if (got >= PATH_MAX_) {
        errno = E_NAMETOOLONG;
        return -1;
    }
    if (is_win95())
        win95_repair(path, full);
    FileInfo info;
    if (lookup(full, info) < 0)
        return -1;
    build_record(info, full, st);
    if (fields & SF_DEV)
        st->st_dev = drive_number(full);
    return 0;
}

int stat_dirent(const char *dir, size_t dir_length, const WIN32_FIND_DATAA *entry, struct stat *st)
{
    if (path_refused(entry->cFileName))
        return -1;
    size_t name_length = strlen(entry->cFileName);
    if (dir_length + name_length > 258) {
        errno = E_NAMETOOLONG;
        return -1;
    }
    char name[PATH_MAX_];
    memcpy(name, dir, dir_length);
    memcpy(name + dir_length, entry->cFileName, name_length + 1);
    FileInfo info;
    info_from_entry(*entry, info);
    select_links(name, info);
    build_record(info, name, st);
    return 0;
}

int file_exists(const char *name)
{
    return name && !path_fault(name) && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
}

} // namespace norv

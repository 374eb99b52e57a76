// A stream keeps its directory's path with room for the search pattern:
// readdir appends "*.*" for the first find call and cuts it off again, so the
// path doubles as the prefix of every entry's full name (see stat_dirent).
//
// On the NT family the listing is read in its wide form and each name is
// converted exactly (the narrow form would give lookalikes); the narrow find
// entry that stat_dirent reads is filled from it. On both families an entry
// that cannot be spelled, or that the system would read as another name,
// is handed on refused (see names.h), so that every use of it fails.
#include "runtime/fs/dirent.h"
#include "runtime/base/codepage.h"
#include "runtime/base/errno.h"
#include "runtime/fs/fsrules.h"
#include "runtime/base/heap.h"
#include "runtime/base/names.h"
#include "runtime/base/platform.h"
#include "runtime/fs/path.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

struct DIR {
    HANDLE handle;               // INVALID_HANDLE_VALUE until the first find succeeds
    WIN32_FIND_DATAA find_data;  // the last entry found, its name in OEM
    WIN32_FIND_DATAW wide;       // the same in the wide form (NT family)
    unsigned long position;      // entries read; 0: the search has not started
    struct dirent entry;         // what readdir returns
    int fold;                    // names from this volume are shown in lower case
    char path[DIR_PATH_SIZE];    // ends in a separator unless it is a bare "X:"
    size_t path_length;
};

static_assert(sizeof(dirent::d_name) >= sizeof(WIN32_FIND_DATAA::cFileName),
              "d_name holds any name a find call returns");

namespace {

const char PATTERN[] = "*.*";

HANDLE find_first(DIR *dir)
{
    if (is_win95())
        return FindFirstFileA(dir->path, &dir->find_data);
    wchar_t pattern[DIR_PATH_SIZE];
    if (wide_from_oem(dir->path, pattern, DIR_PATH_SIZE) < 0) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    return FindFirstFileW(pattern, &dir->wide);
}

bool find_next(DIR *dir)
{
    if (is_win95())
        return FindNextFileA(dir->handle, &dir->find_data) != 0;
    return FindNextFileW(dir->handle, &dir->wide) != 0;
}

static_assert(offsetof(WIN32_FIND_DATAA, cFileName) == offsetof(WIN32_FIND_DATAW, cFileName),
              "the two find entries differ only in their names");

// The narrow entry from the wide one: the same fields, the names converted
// exactly (a short name that cannot be spelled is left empty).
void narrow_entry(DIR *dir)
{
    const WIN32_FIND_DATAW &w = dir->wide;
    WIN32_FIND_DATAA &a = dir->find_data;
    memcpy(reinterpret_cast<char *>(&a), reinterpret_cast<const char *>(&w),
           offsetof(WIN32_FIND_DATAW, cFileName));
    bool exact;
    if (oem_from_wide(w.cFileName, -1, a.cFileName, sizeof a.cFileName, &exact) < 0) {
        // Longer in OEM than a narrow name can be: it cannot be spelled.
        a.cFileName[0] = NAME_UNSPELLABLE;
        a.cFileName[1] = 0;
    }
    if (oem_from_wide(w.cAlternateFileName, -1, a.cAlternateFileName,
                      sizeof a.cAlternateFileName, &exact) < 0 || !exact)
        a.cAlternateFileName[0] = 0;
}

} // namespace

DIR *opendir(const char *path)
{
    DIR *dir = static_cast<DIR *>(malloc(sizeof(DIR)));
    if (!dir) {
        errno = W_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    if (path_refused(path)) {
        free(dir);
        return nullptr;
    }
    size_t length = path ? strlen(path) : 0;
    if (!dir_path_fits(path, length)) {
        free(dir);
        errno = E_NAMETOOLONG;
        return nullptr;
    }
    if (length)
        memcpy(dir->path, path, length);
    dir->path[length] = 0;
    DWORD attributes = GetFileAttributesA(dir->path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        free(dir);
        errno = W_PATH_NOT_FOUND;
        return nullptr;
    }
    if (dir_needs_separator(dir->path, length)) {
        dir->path[length++] = '\\';
        dir->path[length] = 0;
    }
    dir->path_length = length;
    dir->position = 0;
    dir->handle = INVALID_HANDLE_VALUE;
    return dir;
}

struct dirent *readdir(DIR *dir)
{
    if (!dir) {
        errno = W_INVALID_HANDLE;
        return nullptr;
    }
    bool first = dir->position == 0;
    bool found;
    if (first) {
        memcpy(dir->path + dir->path_length, PATTERN, sizeof PATTERN);
        HANDLE h = find_first(dir);
        DWORD error = GetLastError();
        dir->path[dir->path_length] = 0;
        found = h != INVALID_HANDLE_VALUE;
        if (found) {
            dir->handle = h;
            dir->fold = names_need_folding(dir->path);
        } else {
            SetLastError(error);
        }
    } else {
        found = find_next(dir);
    }
    if (!found) {
        // The normal end leaves errno alone, so that a caller can tell a
        // complete listing from one cut short by a failure.
        DWORD error = GetLastError();
        if (!find_error_is_end(error, first))
            errno = map_win32_error(error);
        return nullptr;
    }
    ++dir->position;
    if (!is_win95())
        narrow_entry(dir);
    char *listed = dir->find_data.cFileName;
    if (listed_name_fault(listed, dir->position))
        refuse_name(listed, sizeof dir->find_data.cFileName);
    char *name = dir->entry.d_name;
    memcpy(name, dir->find_data.cFileName, sizeof dir->find_data.cFileName);
    name[sizeof dir->find_data.cFileName - 1] = 0;
    if (dir->fold)
        fold_name(name);
    for (char *p = name; *p; ++p)
        if (*p == '\\')
            *p = '/';
    return &dir->entry;
}

int closedir(DIR *dir)
{
    if (!dir) {
        errno = W_INVALID_HANDLE;
        return -1;
    }
    if (dir->handle != INVALID_HANDLE_VALUE)
        FindClose(dir->handle);
    free(dir);
    return 0;
}

const char *dir_path(const DIR *dir) { return dir->path; }
size_t dir_path_length(const DIR *dir) { return dir->path_length; }
const _WIN32_FIND_DATAA *dir_find_data(const DIR *dir) { return &dir->find_data; }

} // namespace norv

// A stream keeps its directory's path with room for the search pattern:
// readdir appends "*.*" for the first find call and cuts it off again, so the
// path doubles as the prefix of every entry's full name (see stat_dirent).
#include "runtime/fs/dirent.h"
#include "runtime/base/errno.h"
#include "runtime/fs/fsrules.h"
#include "runtime/base/heap.h"
#include "runtime/fs/path.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

struct DIR {
    HANDLE handle;               // INVALID_HANDLE_VALUE until the first find succeeds
    WIN32_FIND_DATAA find_data;  // the last entry found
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

} // namespace

DIR *opendir(const char *path)
{
    DIR *dir = static_cast<DIR *>(malloc(sizeof(DIR)));
    if (!dir) {
        errno = W_NOT_ENOUGH_MEMORY;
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
        HANDLE h = FindFirstFileA(dir->path, &dir->find_data);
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
        found = FindNextFileA(dir->handle, &dir->find_data) != 0;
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

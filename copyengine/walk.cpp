// The tree walker: a directory's entries other than subdirectories are
// visited while it is open; its subdirectories are remembered by name and
// visited after it is closed, so only one directory is open at a time.
#include "copytree.h"
#include "copyrules.h"
#include "syscopy.h"

#include "runtime/fs/dirent.h"
#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

const int DATA_ERROR = 23;  // the system's "data error (cyclic redundancy check)"

struct Walk {
    char *path = nullptr;  // the entry being visited
    size_t length = 0;
    size_t capacity = 0;
    WalkCallback callback = nullptr;
    int depth = 0;
    // The identities of the folders on the path being walked: a folder
    // link that leads back to one of them is never entered.
    FileIdentity *folders = nullptr;
    size_t open_folders = 0, folder_capacity = 0;
};
Walk walk;

bool reserve(size_t length)
{
    if (length + 1 <= walk.capacity)
        return true;
    size_t capacity = walk.capacity ? walk.capacity : 512;
    while (capacity < length + 1)
        capacity *= 2;
    char *grown = static_cast<char *>(realloc(walk.path, capacity));
    if (!grown)
        return false;
    walk.path = grown;
    walk.capacity = capacity;
    return true;
}

// Appends "/" (unless the path already ends a directory name) and `name`.
bool append(const char *name)
{
    size_t nlen = strlen(name);
    bool sep = walk.length && !strchr("/:\\", walk.path[walk.length - 1]);
    if (!reserve(walk.length + sep + nlen))
        return false;
    if (sep)
        walk.path[walk.length++] = '/';
    memcpy(walk.path + walk.length, name, nlen + 1);
    walk.length += nlen;
    return true;
}

void cut(size_t length)
{
    walk.length = length;
    walk.path[length] = 0;
}

int call(const struct stat *st, int kind) { return walk.callback(walk.path, st, kind, walk.depth); }

// A failed status read: kind 3 with an empty record.
int no_status()
{
    struct stat none = {};
    return call(&none, WALK_NO_STATUS);
}

// The walk's result after a callback's: -1 stops, anything else non-zero
// is a failure.
int combine(int result, int r) { return r == WALK_STOP ? WALK_STOP : (r ? 1 : result); }

struct Deferred {
    char **names = nullptr;
    size_t count = 0, capacity = 0;

    bool add(const char *name)
    {
        if (count == capacity) {
            size_t grown = capacity ? capacity * 2 : 16;
            char **list = static_cast<char **>(realloc(names, grown * sizeof *names));
            if (!list)
                return false;
            names = list;
            capacity = grown;
        }
        char *copy = strdup(name);
        if (!copy)
            return false;
        names[count++] = copy;
        return true;
    }
    ~Deferred()
    {
        for (size_t i = 0; i < count; ++i)
            free(names[i]);
        free(names);
    }
};

int visit(const struct stat *known);

int visit_by_path()
{
    struct stat st;
    if (stat(walk.path, &st) != 0)
        return no_status();
    return visit(&st);
}

// The entries of an open directory; the directory's own path is in the
// buffer. Closes the directory.
int list_entries(DIR *dir, const struct stat *st, int result)
{
    size_t base = walk.length;
    ++walk.depth;
    Deferred deferred;
    int listing_error = 0;
    for (;;) {
        errno = 0;
        struct dirent *entry = readdir(dir);
        if (!entry) {
            listing_error = errno;
            break;
        }
        const char *name = entry->d_name;
        if (!strcmp(name, ".") || !strcmp(name, ".."))
            continue;
        int r = 0;
        if (!append(name)) {
            errno = W_NOT_ENOUGH_MEMORY;
            r = no_status();
        } else {
            struct stat est;
            if (walk.length > ENTRY_PATH_MAX) {
                errno = E_NAMETOOLONG;  // checked before any fixed buffer sees it
                r = no_status();
            } else if (stat_dirent(dir_path(dir), dir_path_length(dir), dir_find_data(dir), &est)) {
                r = no_status();
            } else if (!s_isdir(est.st_mode) || !deferred.add(name)) {
                r = visit(&est);
            }
        }
        cut(base);
        result = combine(result, r);
        if (result == WALK_STOP)
            break;
    }
    closedir(dir);
    --walk.depth;
    if (result == WALK_STOP)
        return WALK_STOP;
    if (listing_error) {
        // A listing cut short is never taken for a complete one.
        errno = listing_error;
        result = combine(result, call(st, WALK_UNREADABLE));
        if (listing_error == DATA_ERROR)
            return WALK_STOP;
    }
    ++walk.depth;
    for (size_t i = 0; i < deferred.count && result != WALK_STOP; ++i) {
        if (append(deferred.names[i]))
            result = combine(result, visit_by_path());
        else
            result = combine(result, no_status());
        cut(base);
    }
    --walk.depth;
    return result;
}

// True when the folder at the walk's path is one of the folders it is
// in; else it joins them (`*pushed`). A folder whose identity cannot be
// read is walked as before.
bool on_own_path(bool *pushed)
{
    *pushed = false;
    FileIdentity id;
    if (!file_identity(walk.path, &id))
        return false;
    for (size_t i = 0; i < walk.open_folders; ++i)
        if (walk.folders[i] == id)
            return true;
    if (walk.open_folders == walk.folder_capacity) {
        size_t grown = walk.folder_capacity ? walk.folder_capacity * 2 : 16;
        auto *list = static_cast<FileIdentity *>(realloc(walk.folders, grown * sizeof(FileIdentity)));
        if (!list)
            return false;
        walk.folders = list;
        walk.folder_capacity = grown;
    }
    walk.folders[walk.open_folders++] = id;
    *pushed = true;
    return false;
}

int visit_folder(const struct stat *known);

int visit(const struct stat *known)
{
    if (!s_isdir(known->st_mode)) {
        struct stat st = *known;
        return call(&st, WALK_FILE);
    }
    bool pushed;
    if (on_own_path(&pushed)) {
        struct stat st = *known;
        int r = call(&st, WALK_LOOP);
        return r == WALK_STOP ? WALK_STOP : 1;
    }
    int result = visit_folder(known);
    if (pushed)
        --walk.open_folders;
    return result;
}

int visit_folder(const struct stat *known)
{
    struct stat st = *known;
    int result = 0;
    switch (int r = call(&st, WALK_ENTER)) {
    case WALK_STOP: return WALK_STOP;
    case WALK_SKIP_FAILED: return 1;
    case WALK_SKIP: return 0;
    default: result = r ? 1 : 0;
    }
    DIR *dir = opendir(walk.path);
    if (!dir)
        return combine(result, call(&st, WALK_UNREADABLE));
    switch (int r = call(&st, WALK_OPENED)) {
    case WALK_STOP: closedir(dir); return WALK_STOP;
    case WALK_SKIP_FAILED: closedir(dir); return 1;
    case WALK_SKIP: closedir(dir); return result;
    default: result = combine(result, r);
    }
    result = list_entries(dir, &st, result);
    if (result == WALK_STOP)
        return WALK_STOP;
    return combine(result, call(&st, WALK_LEAVE));
}

} // namespace

int walk_tree(const char *root, WalkCallback callback)
{
    walk = Walk{};
    walk.callback = callback;
    int result;
    if (!reserve(0) || !append(root)) {
        errno = W_NOT_ENOUGH_MEMORY;
        result = WALK_STOP;
    } else {
        result = visit_by_path();
    }
    free(walk.path);
    free(walk.folders);
    walk = Walk{};
    return result;
}

} // namespace norv

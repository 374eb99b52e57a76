#include "runtime/fs/path.h"
#include "runtime/base/codepage.h"
#include "runtime/base/ctype.h"
#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/base/names.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

enum : int { W_INVALID_DRIVE = 15 };

// The current directory in a fresh heap buffer, or NULL with errno set.
char *current_directory_copy()
{
    DWORD size = current_directory(0, nullptr);
    if (size == 0) {
        errno_from_win32();
        return nullptr;
    }
    // The directory may grow between the two calls: ask until it fits.
    for (;;) {
        char *buffer = static_cast<char *>(malloc(size + 1));
        if (!buffer) {
            errno = W_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        DWORD got = current_directory(size + 1, buffer);
        if (got == 0) {
            free(buffer);
            errno_from_win32();
            return nullptr;
        }
        if (got <= size)
            return buffer;
        free(buffer);
        size = got;
    }
}

// A heap copy of the first `length` characters of `text` and `extra`
// spare bytes, terminated; NULL when memory is short.
char *copy_of(const char *text, size_t length, size_t extra)
{
    char *copy = static_cast<char *>(malloc(length + extra + 1));
    if (copy)
        memcpy(copy, text, length);
    return copy;
}

} // namespace

int drive_of_directory(const char *dir)
{
    if (!dir || dir[0] == '\0' || dir[1] != ':')
        return -1;
    char c = dir[0];
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    return -1;
}

int current_drive()
{
    char *dir = current_directory_copy();
    if (!dir)
        return -1;
    int drive = drive_of_directory(dir);
    free(dir);
    return drive;
}

// The drive's directory comes from the full-path query of "X:", which
// answers from the drive's "=X:" entry (or its root) without making it
// current: the process never stands in another directory, so there is no
// change back that could fail.
int getcwd_drive(int drive, char *out)
{
    if (drive == 0) {
        char *dir = current_directory_copy();
        if (!dir)
            return -1;
        drive = drive_of_directory(dir) + 1;
        free(dir);
        if (drive == 0) {
            errno = W_INVALID_DRIVE;  // a UNC directory has no drive letter
            return -1;
        }
    }
    if (drive < 1 || drive > 26) {
        errno = W_INVALID_DRIVE;
        return -1;
    }
    char name[4] = {char('A' + drive - 1), ':', '\\', '\0'};
    if (GetDriveTypeA(name) == DRIVE_NO_ROOT_DIR) {
        errno = W_INVALID_DRIVE;
        return -1;
    }
    name[2] = '\0';
    char full[PATH_MAX_ + 1];
    DWORD got = full_path_name(name, sizeof full, full);
    if (got == 0)
        return errno_from_win32();
    if (got > PATH_MAX_) {
        errno = E_NAMETOOLONG;
        return -1;
    }
    // The query may end a directory other than the root with a separator.
    if (got > 3 && is_separator(full[got - 1]))
        full[--got] = '\0';
    strcpy(out, got > 3 ? full + 3 : "");
    return 0;
}

int chdir(const char *path)
{
    if (!path) {
        errno = W_INVALID_FUNCTION;
        return -1;
    }
    if (path_refused(path))
        return -1;
    size_t length = strlen(path);
    if (length > PATH_MAX_) {
        errno = E_NAMETOOLONG;  // cut short it would name another directory
        return -1;
    }
    char work[PATH_MAX_ + 1];
    memcpy(work, path, length + 1);
    if (length > 1 && work[1] == ':' && work[0] >= 'a' && work[0] <= 'z')
        work[0] = char(work[0] - 32);

    char now[PATH_MAX_ + 1];
    if (!SetCurrentDirectoryA(work))
        return errno_from_win32();
    DWORD got = current_directory(sizeof now, now);
    if (got == 0)
        return errno_from_win32();
    if (got > PATH_MAX_) {
        errno = E_NAMETOOLONG;
        return -1;
    }
    // Only a directory on a drive letter has an "=X:" entry; a UNC
    // directory has none.
    int drive = drive_of_directory(now);
    if (drive < 0)
        return 0;
    char name[4] = {'=', char('A' + drive), ':', '\0'};
    if (!set_drive_dir(name, now))
        return errno_from_win32();
    return 0;
}

int set_drive_dir(const char *name, const char *value)
{
    size_t name_length = strlen(name), value_length = strlen(value);
    char *entry = static_cast<char *>(malloc(name_length + value_length + 2));
    if (!entry)
        return 0;
    if (!SetEnvironmentVariableA(name, value)) {
        free(entry);
        return 0;
    }
    memcpy(entry, name, name_length);
    entry[name_length] = '=';
    memcpy(entry + name_length + 1, value, value_length + 1);

    // The leading "=" is not part of the comparison; the name is compared up
    // to and including the "=" that ends it (variable names ignore case).
    const char *key = entry + 1;
    const char *key_end = strchr(key, '=');
    size_t key_length = size_t(key_end - key) + 1;
    size_t count = 0;
    for (; drive_dirs && drive_dirs[count]; ++count) {
        char *old = drive_dirs[count];
        if (old[0] && !strncasecmp(old + 1, key, key_length)) {
            free(old);
            drive_dirs[count] = entry;
            return 1;
        }
    }
    char **grown = static_cast<char **>(realloc(drive_dirs, (count + 2) * sizeof(char *)));
    if (!grown) {
        free(entry);
        return 0;
    }
    grown[count] = entry;
    grown[count + 1] = nullptr;
    drive_dirs = grown;
    return 1;
}

char *volume_root_on(const char *path, const char *cwd)
{
    if (path && path[0] && path[1] == ':') {
        char *root = copy_of("X:\\", 3, 0);
        if (root) {
            root[0] = path[0];
            root[3] = '\0';
        }
        return root;
    }
    if (path && is_separator(path[0]) && is_separator(path[1])) {
        size_t length = strlen(path);
        const char *server_end = path + 2;
        while (*server_end && !is_separator(*server_end))
            ++server_end;
        if (!*server_end || server_end == path + 2)
            return nullptr;  // no server, or no share after it
        const char *share_end = server_end + 1;
        while (*share_end && !is_separator(*share_end))
            ++share_end;
        if (share_end == server_end + 1)
            return nullptr;  // an empty share name
        // One spare byte: the "\" may go where the terminator was.
        char *root = copy_of(path, length, 1);
        if (root) {
            size_t at = size_t(share_end - path);
            root[at] = '\\';
            root[at + 1] = '\0';
        }
        return root;
    }
    // Relative, or rooted on the current drive: the current directory's
    // volume (a drive, or the share of a UNC directory).
    bool drive = cwd && cwd[0] && cwd[1] == ':';
    bool unc = cwd && is_separator(cwd[0]) && is_separator(cwd[1]);
    if (!drive && !unc)
        return nullptr;
    return volume_root_on(cwd, nullptr);
}

char *volume_root(const char *path)
{
    if (path && ((path[0] && path[1] == ':') || (is_separator(path[0]) && is_separator(path[1]))))
        return volume_root_on(path, nullptr);
    char *cwd = current_directory_copy();
    if (!cwd)
        return nullptr;
    char *root = volume_root_on(path, cwd);
    free(cwd);
    return root;
}

bool folding_rule(bool queried, uint32_t fs_flags, uint32_t max_component, const char *fs_name)
{
    if (!queried)
        return true;
    if (fs_flags & 0x2)  // FS_CASE_IS_PRESERVED
        return false;
    if (!strcmp(fs_name, "AS400"))
        return false;
    return max_component == 12;  // an 8.3 file system
}

int names_need_folding(const char *path)
{
    char *root = volume_root(path);
    if (!root)
        return 1;
    DWORD max_component = 0, flags = 0;
    char fs_name[25] = "";
    bool queried = GetVolumeInformationA(root, nullptr, 0, nullptr, &max_component, &flags,
                                         fs_name, sizeof fs_name);
    free(root);
    return folding_rule(queried, flags, max_component, fs_name);
}

char *fold_name(char *name)
{
    if (name)
        for (char *p = name; *p; ++p)
            if (isupper((unsigned char)*p))
                *p = char(case_partner((unsigned char)*p));
    return name;
}

} // namespace norv

/*
 * Checks names that a directory listing returns and paths about to be used, and marks refused
 * entries. A listing checks each entry with listed_name_fault and marks a faulty one with
 * refuse_name. Later uses of a path go through path_fault or path_refused, which turn those marks
 * back into an error code.
 */
#include "runtime/base/names.h"
#include "runtime/base/errno.h"
#include "runtime/base/pathchar.h"
#include "runtime/base/string.h"

namespace norv {

int listed_name_fault(const char *name, unsigned long position)
{
    if (strchr(name, NAME_UNSPELLABLE))
        return W_NO_UNICODE_TRANSLATION;
    bool dots = !strcmp(name, ".") || !strcmp(name, "..");
    // Only the first two entries may be the dot names; anywhere else they count as invalid.
    if (dots)
        return position > 2 ? W_INVALID_NAME : 0;
    size_t n = strlen(name);
    if (n == 0 || name[n - 1] == '.' || name[n - 1] == ' ')
        return W_INVALID_NAME;
    for (const unsigned char *p = (const unsigned char *)name; *p; ++p)
        if (*p < 0x20 || is_separator(*p) || strchr(":*?<>|\"", *p))
            return W_INVALID_NAME;
    return 0;
}

void refuse_name(char *name, size_t size)
{
    size_t n = strlen(name);
    // Room is kept for the mark and the NUL: "abc" with size 4 keeps "ab", stored as the mark,
    // "ab", NUL.
    if (n + 2 > size)
        n = size - 2;
    memmove(name + 1, name, n);
    name[0] = NAME_REFUSED;
    name[n + 1] = 0;
}

int path_fault(const char *path)
{
    const char *refused = strchr(path, NAME_REFUSED);
    if (refused) {
        // The component behind the mark decides.
        const char *end = refused;
        while (*end && !is_separator(*end))
            ++end;
        // An unspellable character inside the marked component means the entry was refused for its
        // spelling (1113); otherwise it was refused as another name (123).
        const void *sub = memchr(refused, NAME_UNSPELLABLE, size_t(end - refused));
        return sub ? W_NO_UNICODE_TRANSLATION : W_INVALID_NAME;
    }
    return strchr(path, NAME_UNSPELLABLE) ? W_FILE_NOT_FOUND : 0;
}

bool path_refused(const char *path)
{
    int fault = path ? path_fault(path) : 0;
    if (fault)
        errno = fault;
    return fault != 0;
}

} // namespace norv

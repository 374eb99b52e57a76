// The decisions of rename and access, kept free of system calls.
#include "runtime/fs/rename.h"
#include "runtime/base/ctype.h"
#include "runtime/base/errno.h"
#include "runtime/base/mode.h"
#include "runtime/base/pathchar.h"
#include "runtime/base/string.h"

namespace norv {

// The letter is folded to lower case, so "d:\x" and "D:" both give 'd' - 'a' + 1 = 4; only the
// first two characters are read, so "1:x" or "d" give 0.
int path_drive(const char *path)
{
    if (path && isalpha((unsigned char)path[0]) && path[1] == ':')
        return tolower((unsigned char)path[0]) - 'a' + 1;
    return 0;
}

bool on_other_drives(const char *a, const char *b, int current)
{
    // Equal drives, two drive-less paths among them, never differ; only afterwards is a missing
    // drive taken as `current`. With "C:x", "y" and current 3 both become 3 (same drive); with
    // current 0 they compare 3 against 0 (different).
    int x = path_drive(a), y = path_drive(b);
    if (x == y)
        return false;
    if (!x)
        x = current;
    if (!y)
        y = current;
    return x != y;
}

bool rename_retries(const RenameFailure &f)
{
    // Only a file onto an existing file qualifies; two names for one entry would have the
    // move-aside step move the source itself away.
    if (f.same_entry || !f.source_is_file || !f.target_is_file)
        return false;
    switch (f.error) {
    case W_ALREADY_EXISTS:
        return true;
    case W_ACCESS_DENIED:
        return f.family == Family::NT;
    case W_FILE_NOT_FOUND:
        return f.family == Family::Win95;
    default:
        return false;
    }
}

bool aside_name(const char *target, unsigned serial, char *out, size_t size)
{
    return temporary_beside(target, "~mv", serial, out, size);
}

bool temporary_beside(const char *target, const char *stem, unsigned serial, char *out,
                      size_t size)
{
    // The folder part: everything up to the last separator, or the "X:" of
    // a bare drive-relative name.
    size_t folder = 0;
    // "a\b\c" gives folder 4 ("a\b\"); "C:x" gives 2; a bare "x" gives 0.
    for (size_t i = 0; target[i]; ++i)
        if (is_separator(target[i]) || (i == 1 && target[i] == ':'))
            folder = i + 1;
    static const char hex[] = "0123456789abcdef";
    char name[13] = "~mv00000.tmp";
    memcpy(name, stem, 3);
    // Digits are filled from the right, lowest nibble last: serial 0x2a gives "~mv0002a.tmp"; bits
    // above the fifth hex digit are dropped.
    for (int i = 7; i >= 3; --i, serial >>= 4)
        name[i] = hex[serial & 0xF];
    // `name` holds 13 bytes with its terminator, so the check leaves room for the terminator too.
    if (folder + sizeof name > size)
        return false;
    memcpy(out, target, folder);
    memcpy(out + folder, name, sizeof name);
    return true;
}

int access_error(uint32_t st_mode, int mode)
{
    // Read and existence (bits 0 and 4) never fail here: only execute on an S_SYSTEM mode and
    // write without S_WRITE_ are refused.
    if ((mode & 1) && (st_mode & S_SYSTEM))
        return W_ACCESS_DENIED;
    if ((mode & 2) && !(st_mode & S_WRITE_))
        return W_ACCESS_DENIED;
    return 0;
}

} // namespace norv

// Pure path and decision rules of the copy engine.
#include "copyrules.h"

#include "runtime/base/ctype.h"
#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/fs/path.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

bool ends_a_directory_name(char c) { return is_separator(c) || c == ':'; }

// Appends text to out[*used] within size (one byte kept for the end).
bool put(char *out, size_t size, size_t *used, const char *text, size_t length, bool lower)
{
    // The ">=" keeps one byte for the terminator: with size 8 and 5 used, 2 more characters fit
    // but 3 do not.
    if (*used + length >= size)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        // Backslashes become "/" so the written form uses one separator throughout.
        if (c == '\\')
            c = '/';
        out[(*used)++] = lower ? (char)tolower((unsigned char)c) : c;
    }
    out[*used] = 0;
    return true;
}

// Appends each component of `text` as "/" and the component in lower case;
// a component made only of dots removes one written component for each dot
// after the first, never the part before `floor`.
bool put_components(char *out, size_t size, size_t *used, size_t floor, const char *text)
{
    const char *p = text;
    while (*p) {
        while (is_separator(*p))
            ++p;
        const char *start = p;
        while (*p && !is_separator(*p))
            ++p;
        size_t length = (size_t)(p - start);
        if (length == 0)
            break;
        // A component of only dots: "." removes nothing, ".." one written component, "..." two;
        // removal stops at floor, so "x:" or the leading UNC "/" always survives.
        if (strspn(start, ".") >= length) {
            for (size_t dots = length - 1; dots > 0 && *used > floor; --dots) {
                while (*used > floor && out[*used - 1] != '/')
                    --*used;
                if (*used > floor)
                    --*used;  // the separator before the removed component
                out[*used] = 0;
            }
            continue;
        }
        if (!put(out, size, used, "/", 1, false) || !put(out, size, used, start, length, true))
            return false;
    }
    return true;
}

} // namespace

char *join_path(const char *dir, const char *name)
{
    size_t dlen = strlen(dir), nlen = strlen(name);
    // The total counts the terminator and, when a name is given, one possible separator: "dir" and
    // "x" take 6 bytes, exactly "dir/x" and its end.
    size_t total = dlen + (nlen ? nlen + 2 : 1);
    if (total > JOIN_MAX) {
        errno = E_NAMETOOLONG;
        return nullptr;
    }
    char *joined = static_cast<char *>(malloc(total));
    if (!joined) {
        errno = W_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    memcpy(joined, dir, dlen);
    size_t at = dlen;
    if (nlen) {
        // No "/" after an empty dir or one ending in a separator or ":", so "a:" and "x" join as
        // "a:x".
        if (dlen && !ends_a_directory_name(dir[dlen - 1]))
            joined[at++] = '/';
        memcpy(joined + at, name, nlen);
        at += nlen;
    }
    joined[at] = 0;
    return joined;
}

char *base_name(char *path)
{
    static char dot[] = ".";
    if (!path || !*path || !strcmp(path, "."))
        return dot;
    char *rest = path;
    // A drive or "//server/share" prefix is never part of the result: "//srv/share/a/b/" gives "b"
    // once the trailing "/" is cut in place.
    if (char *colon = strchr(path, ':')) {
        rest = colon + 1;
    } else if (is_separator(path[0]) && is_separator(path[1])) {
        // "//server/share": the prefix ends before the separator after the share.
        char *p = path + 2;
        while (*p && !is_separator(*p))
            ++p;
        if (*p)
            ++p;
        while (*p && !is_separator(*p))
            ++p;
        rest = p;
    }
    // A root alone, as in "c:/", gives an empty name, its separator being overwritten.
    if (is_separator(rest[0]) && rest[1] == 0) {
        rest[0] = 0;
        return rest;
    }
    size_t length = strlen(rest);
    while (length > 1 && is_separator(rest[length - 1]))
        rest[--length] = 0;
    char *last = rest;
    for (char *p = rest; *p; ++p)
        if (is_separator(*p))
            last = p + 1;
    return last;
}

bool strip_target_separator(const char *target)
{
    size_t length = strlen(target);
    if (length == 0 || !is_separator(target[length - 1]))
        return false;
    if (length == 1)
        return false;  // "/" or "\"
    if (length == 3 && isalpha((unsigned char)target[0]) && target[1] == ':')
        return false;  // "X:/" or "X:\"
    return true;
}

const char *below_root(const char *path, size_t root_length)
{
    // Example: root length 2 on "c:/a" skips "c:" and the one separator after it, giving "a".
    const char *rest = path + root_length;
    if (is_separator(*rest))
        ++rest;
    return rest;
}

bool canonical_by_hand(int drive, const char *cwd, const char *rest, char *out, size_t size)
{
    size_t used = 0;
    if (size == 0)
        return false;
    out[0] = 0;
    if (is_separator(rest[0]) && is_separator(rest[1])) {
        // A UNC name keeps its own root: "//host/share/...".
        if (!put(out, size, &used, "/", 1, false) || !put_components(out, size, &used, 1, rest))
            return false;
        // A used count of 1 means only "/" was written, so a second "/" gives the bare root "//".
        return used > 1 || put(out, size, &used, "/", 1, false);
    }
    // Drive 0 gives "a:" and 25 gives "z:"; a drive outside that range fails before anything but
    // the empty string is written.
    char head[2] = {(char)('a' + drive), ':'};
    if (drive < 0 || drive > 25 || !put(out, size, &used, head, 2, false))
        return false;
    // A relative rest is resolved under cwd first: drive 2, cwd "/Dir/Sub" and rest "..\F" give
    // "c:/dir/sub", then ".." drops "sub" and "/f" is added, giving "c:/dir/f".
    if (!is_separator(rest[0]) && !put_components(out, size, &used, 2, cwd))
        return false;
    if (!put_components(out, size, &used, 2, rest))
        return false;
    // Only the drive was written, as for "c:/" or a rest that climbed to the root, so the root
    // "c:/" is given.
    if (used == 2)
        return put(out, size, &used, "/", 1, false);
    return true;
}

bool space_suffices(uint64_t free, uint64_t target_size, uint64_t need)
{
    // On wrap-around the true sum is beyond 2^64 - 1, larger than any need, so the answer is true.
    uint64_t room = free + target_size;
    if (room < free)
        return true;  // beyond any size a file can have
    return room >= need;
}

Replace replace_plan(const TargetFacts &target)
{
    // The checks run in order: an absent target first, then a non-regular one, and refusal only
    // for a guarded regular target that may not be overridden.
    if (!target.exists)
        return Replace::Fresh;
    if (!target.regular)
        return Replace::Into;
    if (target.guarded && !target.may_override)
        return Replace::Refused;
    return Replace::Temporary;
}

FolderVisit folder_visit(bool is_link, bool on_own_path, bool moving)
{
    if (on_own_path)
        return FolderVisit::LoopRefused;
    // A folder on its own path is refused even when it is a link; a link is copied through only
    // when moving.
    return is_link && moving ? FolderVisit::CopyThrough : FolderVisit::Walk;
}

bool refused_operand_name(const char *base)
{
    return !*base || !strcmp(base, ".") || !strcmp(base, "..");
}

bool made_key(const char *path, char *out, size_t size)
{
    size_t used = 0;
    // The key is the path in lower case with "/" separators, dots kept as written; false when it
    // does not fit in size with its terminator.
    return put(out, size, &used, path, strlen(path), true);
}

} // namespace norv

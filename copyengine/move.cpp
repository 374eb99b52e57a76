// mv's per-file step.
#include "move.h"
#include "copyfile.h"
#include "copyrules.h"
#include "copytree.h"
#include "syscopy.h"

#include "runtime/msg/messages.h"
#include "runtime/base/errno.h"
#include "runtime/fs/fsops.h"
#include "runtime/base/heap.h"
#include "runtime/base/pathchar.h"
#include "runtime/fs/rename.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

const int ERROR_CURRENT_DIRECTORY_ = 16;  // "The directory cannot be removed."
const int ERROR_WRITE_FAULT_ = 29;        // "The system cannot write to the specified device."

int cannot_rename(const char *source, const char *target)
{
    report_error(msg_lookup(244, "cannot rename \"%s\" to \"%s\"", "E file1 file2"), source,
                 target);
    return 1;
}

// True when a folder above `target` is `source` itself (seen through
// another drive letter): moving a tree into itself would only shift its
// files down a level.
bool inside_source(const char *source, const char *target)
{
    char path[JOIN_MAX];
    size_t length = strlen(target);
    if (length >= sizeof path)
        return false;
    memcpy(path, target, length + 1);
    size_t stop = path[0] && path[1] == ':' ? 2 : 0;
    for (;;) {
        while (length > stop && !is_separator(path[length - 1]))
            --length;
        while (length > stop + 1 && is_separator(path[length - 1]))
            --length;
        if (length <= stop)
            return false;
        path[length] = 0;
        if (file_exists(path) && same_file(source, path))
            return true;
        if (length == stop + 1)
            return false;  // the root
    }
}

// A directory across drives: its tree is copied with the move's options
// and each entry moved; the options are the caller's again afterwards.
int move_tree(const char *source, const char *target, const struct stat *target_st)
{
    if (inside_source(source, target)) {
        report_warning(msg_lookup(249, "recursive copy to directory \"%s\"", "E pathname"), target);
        return 1;
    }
    if (tree_move) {
        fprintf(stderr,
                msg_string(
                    "2978##%s: target directory \"%s\" on different file system than source \"%s\"\n"),
                utility_name, target, source);
        return 1;
    }
    uint32_t saved = copy_options;
    copy_options |= MOVE_COPY_OPTIONS;
    tree_move = true;
    int result = copy_entry(source, target, target_st);
    tree_move = false;
    copy_options = saved;
    return result;
}

// A file across drives: copied over the old target (which stays until the
// copy replaces it), checked, and only then is the source deleted.
int move_file(const char *source, const struct stat *st, const char *target,
              const struct stat *target_st)
{
    // A guarded target the user agreed to replace is replaced through a
    // temporary, and keeps its attributes if that fails (copy_file).
    uint32_t saved = copy_options;
    copy_options |= MOVE_COPY_OPTIONS;
    int result = copy_file(source, st, target, target_st);
    copy_options = saved;
    if (result != 0)
        return result;
    // The copy must be a regular file of the source's size with its times:
    // a device such as NUL takes every byte and keeps none.
    struct stat copy;
    bool found = stat(target, &copy) == 0;
    if (!found || !copy_verified(st, &copy)) {
        if (found)
            errno = s_isreg(copy.st_mode) ? ERROR_WRITE_FAULT_ : W_INVALID_FUNCTION;
        report_error(msg_lookup(2981, "Error copying file %s to %s", "E file1 file2"), source,
                     target);
        return 1;
    }
    if (remove_checked(source, false) != 0) {
        report_error(msg_string("238##cannot unlink source file \"%s\""), source);
        return 1;
    }
    return 0;
}

} // namespace

bool refused_source(const char *source)
{
    char *copy = strdup(source);
    if (!copy)
        return false;
    const char *name = base_name(copy);
    bool refused = !strcmp(name, ".") || !strcmp(name, "..");
    free(copy);
    return refused;
}

bool copy_verified(const struct stat *st, const struct stat *copy)
{
    // Status times are DOS times (even seconds from 1980 to 2107) on both
    // sides, so a carried time differs by the rounding at most.
    time_t drift = copy->st_mtime - st->st_mtime;
    return s_isreg(copy->st_mode) && copy->st_size == st->st_size && drift <= 2 && drift >= -2;
}

int move_entry(const char *source, const struct stat *st, const char *target,
               const struct stat *target_st)
{
    if (refused_source(source)) {
        errno = ERROR_CURRENT_DIRECTORY_;
        return cannot_rename(source, target);
    }
    struct stat rec = *st;
    rec.st_mode &= ~(uint32_t)(S_COMPRESSED | S_ARCHIVE);
    if (copy_options & COPY_VERBOSE)
        printf("%s -> %s\n", source, target);
    // "Foo" to "foo": one rename of one file, nothing to ask or replace.
    if (target_st && names_differ_only_in_case(source, target))
        return rename(source, target) == 0 ? 0 : cannot_rename(source, target);
    if (target_st) {
        // By identity, whatever the type: an alias drive letter or a link
        // must never lead to deleting the one file both names reach.
        if (same_file(source, target)) {
            fprintf(stderr,
                    msg_string("2977##%s: source \"%s\" and target \"%s\" are identical\n"),
                    utility_name, source, target);
            return 1;
        }
        if (!(copy_options & COPY_FORCE) &&
            ((copy_options & COPY_INTERACTIVE) || (stdin_is_terminal && access(target, 2) != 0)) &&
            ask_yes(target, "? ") != 1)
            return COPY_DECLINED;
    }
    errno = 0;
    if (rename(source, target) == 0)
        return 0;
    if (errno != W_NOT_SAME_DEVICE)
        return cannot_rename(source, target);
    if (s_isdir(rec.st_mode))
        return move_tree(source, target, target_st);
    return move_file(source, &rec, target, target_st);
}

} // namespace norv

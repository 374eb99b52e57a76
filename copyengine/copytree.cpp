// The driver shared by cp and mv, the per-operand step and the tree copy.
#include "copytree.h"
#include "copyfile.h"
#include "copyrules.h"
#include "made.h"
#include "syscopy.h"

#include "runtime/msg/messages.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/fs/fsops.h"
#include "runtime/base/heap.h"
#include "runtime/fs/path.h"
#include "runtime/fs/rename.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

const int ERROR_CURRENT_DIRECTORY_ = 16;  // "The directory cannot be removed."

// The tree copy's state, set by copy_entry before a walk.
char *target_root;
struct stat target_root_st;
size_t source_root_length;

// The source folder link a move is copying through: what is below it is
// copied, never moved, and of it only the link itself is removed.
char link_root[JOIN_MAX];

// The target directory this walk made last: a file of its own cannot have
// a target yet, so its target's status is not asked for.
char fresh_directory[JOIN_MAX];

void set_fresh(const char *target)
{
    size_t length = target ? strlen(target) : 0;
    if (length >= sizeof fresh_directory)
        length = 0;
    memcpy(fresh_directory, target, length);
    fresh_directory[length] = 0;
}

bool in_fresh_directory(const char *target)
{
    size_t length = strlen(fresh_directory);
    if (!length || strncmp(target, fresh_directory, length))
        return false;
    const char *rest = target + length;
    if (is_separator(*rest))
        ++rest;
    else if (!strchr("/\\:", fresh_directory[length - 1]))
        return false;
    return *rest && !rest[strcspn(rest, "/\\")];
}

void clear_copy_bits(struct stat *st) { st->st_mode &= ~(uint32_t)(S_COMPRESSED | S_ARCHIVE); }

int current_umask()
{
    int mask = umask(0);
    umask(mask);
    return mask;
}

// The status of a path that may not exist; the existence test comes first
// because it is much the cheaper query.
bool status_of(const char *path, struct stat *st) { return file_exists(path) && stat(path, st) == 0; }

// A directory gets its mode and times only after its contents: copying
// the entries would change its times, and a read-only mode could refuse them.
int leave_directory(const char *path, struct stat *rec, const char *target, bool exists,
                    const struct stat *tst)
{
    int result = 0;
    uint32_t mode = rec->st_mode;
    if (exists && (tst->st_mode & S_COMPRESSED))
        mode |= S_COMPRESSED;
    else
        mode &= ~(uint32_t)S_COMPRESSED;
    if (!(copy_options & COPY_PERMS))
        mode &= ~(uint32_t)current_umask();
    chmod(target, mode);
    if (copy_options & (COPY_TIMES | COPY_PERMS)) {
        struct utimbuf times = {(copy_options & COPY_PERMS) ? rec->st_atime : time(nullptr),
                                rec->st_mtime};
        if (utime(target, &times) != 0) {
            report_error(msg_lookup(2983, "Cannot reset times on file \"%s\"", "E filename"), target);
            result = 1;
        }
    }
    bool remove = tree_move && (!link_root[0] || !strcmp(path, link_root));
    if (remove && remove_checked(path, true) != 0) {
        report_error(msg_lookup(246, "cannot rmdir \"%s\"", "E pathname"), path);
        result = 1;
    }
    if (link_root[0] && !strcmp(path, link_root))
        link_root[0] = 0;
    return result;
}

// One source file (or, for mv, any entry) through the program's step. A
// target this run has written is never replaced (one the user kept is not
// one of them); a target the step found
// where none was expected is taken as an existing one and the step run
// again; below a folder link a move copies.
int run_step(const char *source, const struct stat *st, const char *target,
             const struct stat *target_st)
{
    struct stat found;
    for (int round = 0;; ++round) {
        if (const char *from = target_st ? made_from(target) : nullptr) {
            report_warning(msg_lookup(2985, "will not replace \"%s\", just made from \"%s\"",
                                      "E target source"), target, from);
            return 1;
        }
        int r = link_root[0] ? copy_file(source, st, target, target_st)
                             : copy_program->step(source, st, target, target_st);
        if (r == COPY_FOUND_TARGET && round == 0 && status_of(target, &found)) {
            target_st = &found;
            continue;
        }
        if (r == COPY_FOUND_TARGET) {
            report_error(msg_lookup(2981, "Error copying file %s to %s", "E file1 file2"), source,
                         target);
            return 1;
        }
        if (r == COPY_DECLINED)
            return 0;
        if (r == 0)
            note_made(target, source);
        return r;
    }
}

int enter_directory(const char *path, const struct stat *rec, const char *target, bool exists,
                    const struct stat *tst)
{
    if (same_file(path, target_root)) {
        report_warning(msg_lookup(249, "recursive copy to directory \"%s\"", "E pathname"),
                       target_root);
        return WALK_SKIP_FAILED;
    }
    set_fresh(nullptr);
    if (tree_move && !link_root[0] &&
        folder_visit(folder_is_link(path), false, true) == FolderVisit::CopyThrough) {
        // Made again as a link where the system can: then only the source
        // link goes; else its contents are copied through.
        if (!exists && make_folder_link(target, path)) {
            if (remove_checked(path, true) == 0)
                return WALK_SKIP;
            report_error(msg_lookup(246, "cannot rmdir \"%s\"", "E pathname"), path);
            return WALK_SKIP_FAILED;
        }
        size_t length = strlen(path);
        if (length < sizeof link_root)
            memcpy(link_root, path, length + 1);
    }
    if (exists) {
        if (s_isdir(tst->st_mode))
            return 0;
        report_warning(msg_lookup(250, "target \"%s\" is not a directory", "E pathname"), target);
        return WALK_SKIP_FAILED;
    }
    if (make_target_directory(target, rec->st_mode) != 0) {
        report_error(msg_lookup(251, "cannot mkdir \"%s\"", "E pathname"), target);
        return WALK_SKIP_FAILED;
    }
    set_fresh(target);
    return 0;
}

} // namespace

int copy_usage(const char *letters)
{
    fprintf(stderr, msg_lookup(262, "Usage: %s [-%s] file1 [file2 ...] target\n", "U _ options"),
            utility_name, letters);
    return 2;
}

int make_target_directory(const char *path, uint32_t mode)
{
    int mask = umask(0);
    if (!(copy_options & COPY_PERMS))
        mode &= ~(uint32_t)mask;
    int result = mkdir(path, mode | 0700);
    int error = errno;
    umask(mask);
    errno = error;
    return result;
}

int copy_tree(const char *path, const struct stat *st, int kind, int depth)
{
    (void)depth;
    struct stat rec = *st;
    clear_copy_bits(&rec);
    const char *below = below_root(path, source_root_length);
    char *target = join_path(target_root, below);
    if (!target) {
        report_error(msg_lookup(829, "building pathname \"%s/%s\"", "E"), target_root, below);
        return 1;
    }
    struct stat tst;
    bool exists = false;
    if ((kind == WALK_FILE && !in_fresh_directory(target)) || kind == WALK_LEAVE ||
        kind == WALK_ENTER)
        exists = status_of(target, &tst);
    int result = 0;
    switch (kind) {
    case WALK_UNREADABLE:
        report_error(msg_lookup(248, "unreadable directory \"%s\"", "E pathname"), path);
        result = 1;
        break;
    case WALK_FILE:
        result = run_step(path, &rec, target, exists ? &tst : nullptr) ? 1 : 0;
        break;
    case WALK_LOOP:
        report_warning(msg_lookup(2984, "directory link \"%s\" leads back into the tree (not copied)",
                                  "E pathname"), path);
        result = 1;
        break;
    case WALK_NO_STATUS:
        report_error(msg_lookup(247, "stat error for \"%s\"", "E filename"), path);
        result = 1;
        break;
    case WALK_LEAVE:
        result = leave_directory(path, &rec, target, exists, &tst);
        break;
    case WALK_ENTER:
        result = enter_directory(path, &rec, target, exists, &tst);
        break;
    default:
        break;
    }
    free(target);
    return result;
}

int copy_entry(const char *source, const char *target, const struct stat *target_st)
{
    struct stat st;
    if (stat(source, &st) != 0) {
        report_error("%s", source);
        return 1;
    }
    clear_copy_bits(&st);
    if (!(copy_options & COPY_RECURSIVE) || !s_isdir(st.st_mode))
        return run_step(source, &st, target, target_st);
    target_root = strdup(target);
    if (!target_root) {
        report_error(msg_lookup(243, "cannot allocate target string", "E"));
        return 2;
    }
    set_fresh(make_target_directory(target_root, st.st_mode) == 0 ? target_root : nullptr);
    stat(target_root, &target_root_st);
    source_root_length = strlen(source);
    int walked = walk_tree(source, copy_tree);
    set_fresh(nullptr);
    link_root[0] = 0;
    free(target_root);
    target_root = nullptr;
    return walked == 0 ? 0 : walked == 1 ? 1 : 2;
}

int copy_driver(int argc, char **argv, int first, const CopyProgram &program)
{
    copy_program = &program;
    int operands = argc - first;
    if (operands < 2)
        return copy_usage(program.letters);
    char *target = argv[argc - 1];
    int sources = operands - 1;
    struct stat tst;
    bool exists = stat(target, &tst) == 0;
    if (strip_target_separator(target)) {
        target[strlen(target) - 1] = 0;
        exists = stat(target, &tst) == 0;
        if (!exists || !s_isdir(tst.st_mode)) {
            report_warning(msg_lookup(242, "target \"%s\" must be a directory", "E pathname"),
                           target);
            return 1;
        }
    }
    if (!exists && sources >= 2) {
        report_warning(msg_lookup(2979, "target \"%s\" must exist", "E filename"), target);
        return copy_usage(program.letters);
    }
    // "Docs" to "docs": a folder's new spelling is one rename, as a file's.
    if (program.move && sources == 1 && exists && s_isdir(tst.st_mode) &&
        names_differ_only_in_case(argv[first], target))
        return copy_entry(argv[first], target, &tst);
    if (exists && s_isdir(tst.st_mode)) {
        int status = 0;
        for (int i = first; i < argc - 1; ++i) {
            const char *source = argv[i];
            if (program.move && same_file(source, target)) {
                report_warning(msg_lookup(249, "recursive copy to directory \"%s\"", "E pathname"),
                               target);
                status = 1;
                continue;
            }
            // The base name is taken from a copy: cutting the operand's own
            // separators could change what it names ("C:/" is not "C:").
            char *name = strdup(source);
            if (name && refused_operand_name(base_name(name)) &&
                (program.move || (copy_options & COPY_RECURSIVE))) {
                free(name);
                if (program.move) {
                    errno = ERROR_CURRENT_DIRECTORY_;
                    report_error(msg_lookup(244, "cannot rename \"%s\" to \"%s\"", "E file1 file2"),
                                 source, target);
                } else {
                    report_warning(msg_lookup(2986, "cannot copy \"%s\" into directory \"%s\"",
                                              "E source target"), source, target);
                }
                status = 1;
                continue;
            }
            char *joined = name ? join_path(target, base_name(name)) : nullptr;
            free(name);
            if (!joined) {
                report_error(msg_lookup(4858, "could not create target filename", "E"));
                return 1;
            }
            struct stat jst;
            bool joined_exists = status_of(joined, &jst);
            int r = copy_entry(source, joined, joined_exists ? &jst : nullptr);
            free(joined);
            if (r == 2)
                return 2;
            if (r)
                status = 1;
        }
        return status;
    }
    if (sources == 1)
        return copy_entry(argv[first], target, exists ? &tst : nullptr);
    report_warning(msg_lookup(242, "target \"%s\" must be a directory", "E pathname"), target);
    return copy_usage(program.letters);
}

} // namespace norv

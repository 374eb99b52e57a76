// Copy of one file to one target path, with the removable-disk preparation,
// the forced retry and the messages of a failed copy.
#include "copyfile.h"
#include "copyrules.h"
#include "syscopy.h"

#include "runtime/msg/messages.h"
#include "runtime/match/confirm.h"
#include "runtime/base/ctype.h"
#include "runtime/base/errno.h"
#include "runtime/fs/fsops.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

// The drive of a target path: 1-26 for a leading "X:", else 0 (current).
int drive_of_target(const char *target)
{
    if (isalpha((unsigned char)target[0]) && target[1] == ':')
        return tolower((unsigned char)target[0]) - 'a' + 1;
    return 0;
}

// Asks for another disk while the target's drive is too small: 0 to go on,
// 2 when the user declined.
int wait_for_room(const char *source, const struct stat *st, const char *target,
                  const struct stat *target_st)
{
    uint64_t existing = target_st && s_isreg(target_st->st_mode) ? target_st->st_size : 0;
    for (;;) {
        DriveSpace space;
        if (drive_space(drive_of_target(target), &space) != 0)
            return 0;  // nothing to go by: the copy itself will tell
        if (space_suffices(space.free_sectors * space.bytes_per_sector, existing, st->st_size))
            return 0;
        const char *prompt = msg_string(
            "252## too big for device, type \"y\" when disk changed\nanything else to quit:");
        if (ask_yes(source, prompt) != 1)
            return 2;
        existing = 0;  // another disk: what was there is not on it
        if (file_exists(target)) {
            struct stat now;
            if (stat(target, &now) == 0 && s_isreg(now.st_mode))
                existing = now.st_size;
        }
    }
}

// cp -f: the first copy failed; the target may be deleted only when the
// failure was the target's, the source can be read and the two are not
// one file.
bool may_replace(const char *source, const char *target)
{
    int error = errno;  // the copy's failure is the one to report
    bool replace = target_refuses_writing(target) && source_readable(source) &&
                   !same_file(source, target);
    errno = error;
    return replace;
}

} // namespace

int copy_file(const char *source, const struct stat *st, const char *target,
              const struct stat *target_st)
{
    if (s_isdir(st->st_mode)) {
        report_warning(msg_lookup(254, "\"%s\" is a directory (not copied)", "E pathname"), source);
        return 1;
    }
    int existed = target_st ? 1 : 0;
    if ((copy_options & COPY_REMOVABLE) && s_isreg(st->st_mode)) {
        if (wait_for_room(source, st, target, target_st))
            return 2;
        char parent_path[JOIN_MAX];
        size_t length = strlen(target);
        if (length < sizeof parent_path) {
            memcpy(parent_path, target, length + 1);
            if (make_parent_directories(parent_path) != 0) {
                report_error(msg_lookup(2980, "cannot create parent directory for target \"%s\"",
                                        "E filename"), target);
                return 2;
            }
        }
        // Only now, with room on the disk and the parents made, does the old
        // target go; never when it is the source under another name.
        if (file_exists(target) && !same_file(source, target))
            unlink(target);
        existed = -1;
    }
    int preserve = (copy_options & (COPY_TIMES | COPY_PERMS)) != 0;
    int result = system_copy(source, target, st, preserve, existed);
    if (result == -1 && copy_force_retries && (copy_options & COPY_FORCE) && target_st &&
        may_replace(source, target)) {
        unlink(target);
        result = m_cp(source, target, st, preserve);
    }
    if (result == -2) {
        report_error(msg_lookup(2983, "Cannot reset times on file \"%s\"", "E filename"), target);
        return 1;
    }
    if (result != 0) {
        report_error(msg_lookup(2981, "Error copying file %s to %s", "E file1 file2"), source,
                     target);
        return 1;
    }
    return 0;
}

int same_file(const char *source, const char *target)
{
    int identity = file_identity_equal(source, target);
    if (identity >= 0)
        return identity;
    // Either name reaches nothing that can be opened: compare the names. A
    // name that cannot be made canonical may be the other one.
    if (!canonical_path(source, canonical_source) || !canonical_path(target, canonical_target))
        return 1;
    return strcasecmp(canonical_source, canonical_target) == 0;
}

int ask_yes(const char *path, const char *prompt)
{
    fputs(path, stderr);
    fputs(prompt, stderr);
    fflush(stderr);
    char line[256];
    if (!fgets(line, 255, stdin))
        return -1;
    // The rest of a line too long for the buffer is no answer to the next
    // question.
    if (!strchr(line, '\n'))
        for (int c = getc(stdin); c != -1 && c != '\n'; c = getc(stdin)) {
        }
    return yes_or_no(line);
}

} // namespace norv

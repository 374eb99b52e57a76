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
// 2 when the user declined, 1 to go on when the space could not be learnt
// (the old target must then stay until a copy is there to replace it).
int wait_for_room(const char *source, const struct stat *st, const char *target,
                  const struct stat *target_st)
{
    uint64_t existing = target_st && s_isreg(target_st->st_mode) ? target_st->st_size : 0;
    const char *prompt = msg_string(
        "252## too big for device, type \"y\" when disk changed\nanything else to quit:");
    for (;;) {
        DriveSpace space;
        if (drive_space(drive_of_target(target), &space) != 0)
            return ask_yes(source, prompt) == 1 ? 1 : 2;
        if (space_suffices(space.free_sectors * space.bytes_per_sector, existing, st->st_size))
            return 0;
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

// A read-only, hidden or system target: the system copy refuses such a
// destination on Windows, so it is the target's own refusal.
bool guarded(const struct stat *target_st)
{
    return (target_st->st_mode & (S_HIDDEN | S_SYSTEM)) || !(target_st->st_mode & S_WRITE_);
}

int copy_failed(const char *source, const char *target)
{
    report_error(msg_lookup(2981, "Error copying file %s to %s", "E file1 file2"), source, target);
    return 1;
}

} // namespace

int copy_file(const char *source, const struct stat *st, const char *target,
              const struct stat *target_st)
{
    if (s_isdir(st->st_mode)) {
        report_warning(msg_lookup(254, "\"%s\" is a directory (not copied)", "E pathname"), source);
        return 1;
    }
    // cp lets a guarded target go with -f; mv has asked (or was told -f).
    bool may_override = !copy_force_retries || (copy_options & COPY_FORCE);
    TargetFacts facts = {target_st != nullptr, target_st && s_isreg(target_st->st_mode),
                         target_st && guarded(target_st), may_override};
    Replace plan = replace_plan(facts);
    SourceHold hold;
    if ((copy_options & COPY_REMOVABLE) && s_isreg(st->st_mode)) {
        int room = wait_for_room(source, st, target, target_st);
        if (room == 2)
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
        // Only with room known, the parents made and the source open does
        // the old target go first; never when it is the source under
        // another name. A target that stays is replaced through a temporary.
        if (room == 0 && plan == Replace::Temporary) {
            if (!hold.open(source))
                return copy_failed(source, target);
            if (!same_file(source, target) && remove_checked(target, false) == 0)
                plan = Replace::Fresh;
        }
    }
    int preserve = (copy_options & (COPY_TIMES | COPY_PERMS)) != 0;
    int result = system_copy(source, target, st, preserve, plan, may_override);
    if (result == COPY_FOUND_TARGET)
        return result;
    if (result == -2) {
        report_error(msg_lookup(2983, "Cannot reset times on file \"%s\"", "E filename"), target);
        return 1;
    }
    if (result != 0)
        return copy_failed(source, target);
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

// The per-file layer of the copy engine shared by cp and mv (its options
// and shared state are in state.h): the copy of one file to one target path, the system
// copy primitive, the same-file test, the free-space query and the yes/no
// prompt. Results follow the engine's rule: 0 done, 1 this file failed (the
// run goes on), 2 stop the whole run.
#pragma once

#include "runtime/base/compat.h"
#include "copyengine/state.h"
#include "runtime/fs/stat.h"

namespace norv {

// Copies the non-directory `source` (its status in `st`) to `target`
// (`target_st` its status, NULL when it does not exist): 0, 1 or 2.
int copy_file(const char *source, const struct stat *st, const char *target,
              const struct stat *target_st);

// The system copy, then the carry-over: with `preserve` the source's
// attributes (plus archive) and times, otherwise writable, visible,
// archived and the current time. 0; -1 with errno when nothing was copied
// (a target this call created is removed again, an earlier one is never
// touched); -2 with errno when the data were copied but the times or
// attributes could not be carried over (only with `preserve`).
int m_cp(const char *source, const char *target, const struct stat *st, int preserve);

// 1 when both names may reach one file: the same volume serial and file
// index when both can be opened, else the same canonical names compared
// without regard to case, and also when a name cannot be made canonical.
// 0 when they are different files.
int same_file(const char *source, const char *target);

// Writes the canonical form of `path` ("x:/dir/name", "//host/share/name")
// into `buffer` (CANONICAL_SIZE bytes) and returns it; NULL (errno -2) when
// the form does not fit, nothing being written past the buffer.
char *canonical_path(const char *path, char *buffer);

// Writes the path and the prompt to standard error and reads one answer
// line: 1 yes, 0 no, -1 neither (also at the end of input).
int ask_yes(const char *path, const char *prompt);

// Free and total space of a drive, in sectors (64-bit products of the
// cluster counts), the bytes per sector and the volume name (cut to fit).
struct DriveSpace {
    uint64_t free_sectors;
    char volume_name[20];
    uint64_t total_sectors;
    uint16_t bytes_per_sector;
};
// `drive` 1 for A: ... 26 for Z:, 0 for the current drive. 0, or -1 with
// errno.
int drive_space(int drive, DriveSpace *record);

} // namespace norv

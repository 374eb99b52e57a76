// POSIX file descriptors over Win32 handles: a process-wide table whose slots
// hold handles, indexed by descriptor number.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/io/openplan.h"

namespace norv {

enum : int {
    F_DUPFD = 0,
    F_GETFD = 1,
    F_SETFD = 2,
    F_GETFL = 3,
    F_SETFL = 4,
    F_GETLK = 5,
    F_SETLK = 6,
    F_SETLKW = 7,
    FD_CLOEXEC = 1,
    F_UNLCK = 3,
};

enum : int { SEEK_SET_ = 0, SEEK_CUR_ = 1, SEEK_END_ = 2 };

struct flock {
    int16_t l_type;
    int16_t l_whence;
    int32_t l_start;
    int32_t l_len;
    int32_t l_pid;  // not read or written
};

// Creates the table with the three standard handles; 0 or -1.
int fd_table_init();

int open(const char *name, int flags, int mode = 0);
int creat(const char *name, int mode);
int read(int fd, void *buffer, unsigned count);
int write(int fd, const void *buffer, unsigned count);
int close(int fd);
int32_t lseek(int fd, int32_t offset, int whence);
int dup2(int fd, int target);
int fcntl(int fd, int cmd, int arg = 0);
int fcntl(int fd, int cmd, struct flock *lock);
int isatty(int fd);

// The process file-creation mask that `open` applies with O_CREAT.
int umask(int mask);

// For the runtime's own units: the handle behind a valid descriptor, or
// nullptr (with errno 6) when the descriptor is not valid. A placeholder
// gives INVALID_HANDLE_VALUE.
void *fd_handle(int fd);
int fd_slot_count();

} // namespace norv

#include "runtime/io/fd.h"
#include "runtime/base/codepage.h"
#include "runtime/base/names.h"
#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/base/mode.h"
#include "runtime/base/platform.h"
#include "runtime/base/signal.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

// Slot values: nullptr free, INVALID_HANDLE_VALUE a placeholder that counts
// as open, anything else a handle owned by the descriptor.
HANDLE *slots;
int slot_count;
DWORD share_mode;
int creation_mask;

const HANDLE PLACEHOLDER = INVALID_HANDLE_VALUE;

// The most slots the table ever has: far more than a process can keep
// handles open, and small enough that the table's size never overflows.
constexpr int MAX_SLOTS = 1 << 20;

bool valid(int fd) { return fd >= 0 && fd < slot_count && slots[fd]; }

int bad_fd()
{
    errno = W_INVALID_HANDLE;
    return -1;
}

// Grows the table to n slots, the new ones free. A growth that cannot be
// satisfied leaves the table as it was.
bool grow(int64_t n)
{
    if (n > MAX_SLOTS)
        return false;
    void *p = try_realloc(slots, (size_t)n * sizeof *slots);
    if (!p)
        return false;
    slots = static_cast<HANDLE *>(p);
    for (int i = slot_count; i < n; ++i)
        slots[i] = nullptr;
    slot_count = (int)n;
    return true;
}

// The lowest free slot; the table grows by exactly one when all are taken.
int take_slot()
{
    for (int i = 0; i < slot_count; ++i)
        if (!slots[i])
            return i;
    if (!grow((int64_t)slot_count + 1))
        return -1;
    return slot_count - 1;
}

// Puts a handle into a slot, growing the table up to it and closing
// whatever the slot held before.
bool put_slot(int target, HANDLE h)
{
    if (target >= slot_count && !grow((int64_t)target + 1))
        return false;
    if (slots[target])
        CloseHandle(slots[target]);
    slots[target] = h;
    return true;
}

int32_t seek(HANDLE h, int32_t offset, int whence)
{
    DWORD r = SetFilePointer(h, offset, nullptr, whence);
    if (r == INVALID_SET_FILE_POINTER)
        return errno_from_win32();
    return (int32_t)r;
}

} // namespace

int fd_table_init()
{
    slots = static_cast<HANDLE *>(malloc(10 * sizeof *slots));
    if (!slots)
        return -1;
    slot_count = 10;
    slots[0] = GetStdHandle(STD_INPUT_HANDLE);
    slots[1] = GetStdHandle(STD_OUTPUT_HANDLE);
    slots[2] = GetStdHandle(STD_ERROR_HANDLE);
    return 0;
}

int umask(int mask)
{
    int old = creation_mask;
    creation_mask = mask & 0777;
    return old;
}

int open(const char *name, int flags, int mode)
{
    if (path_refused(name))
        return -1;
    OpenPlan plan = plan_open(name, flags, is_win95());
    if (!share_mode)
        share_mode = FILE_SHARE_READ | FILE_SHARE_WRITE | (is_win95() ? 0 : FILE_SHARE_DELETE);
    DWORD attributes = (flags & O_CREAT) ? mode_to_attributes(mode & ~creation_mask)
                                         : FILE_ATTRIBUTE_NORMAL;

    const char *path = plan.name;
    char *full = nullptr;
    if (plan.wants_full_path) {
        DWORD need = full_path_name(path, 0, nullptr);
        if (need && (full = static_cast<char *>(malloc(need)))) {
            DWORD got = full_path_name(path, need, full);
            if (got && got < need)
                path = full;
        }
    }
    HANDLE h = CreateFileA(path, plan.access, share_mode, nullptr, plan.disposition,
                           attributes, nullptr);
    DWORD err = GetLastError();
    free(full);
    if (h == INVALID_HANDLE_VALUE) {
        SetLastError(err);
        return errno_from_win32();
    }
    int fd = take_slot();
    if (fd < 0) {
        CloseHandle(h);
        errno = W_TOO_MANY_OPEN_FILES;
        return -1;
    }
    slots[fd] = h;
    if (flags & O_APPEND) {
        // Positioned by lseek's own rules; a descriptor that cannot seek
        // (a pipe) is still opened, with errno as it was.
        int saved = errno;
        if (lseek(fd, 0, SEEK_END_) < 0)
            errno = saved;
    }
    return fd;
}

int creat(const char *name, int mode)
{
    return open(name, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

int read(int fd, void *buffer, unsigned count)
{
    if (!valid(fd))
        return bad_fd();
    if (slots[fd] == PLACEHOLDER)
        return -1;
    DWORD got = 0;
    if (ReadFile(slots[fd], buffer, count, &got, nullptr))
        return (int)got;
    if (got > 0)
        return (int)got;
    if (GetLastError() == ERROR_BROKEN_PIPE)
        return 0;  // the writer has gone: end of data
    return errno_from_win32();
}

int write(int fd, const void *buffer, unsigned count)
{
    if (!valid(fd))
        return bad_fd();
    if (slots[fd] == PLACEHOLDER)
        return -1;
    DWORD put = 0;
    if (WriteFile(slots[fd], buffer, count, &put, nullptr))
        return (int)put;
    switch (GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:            // what Windows reports for an anonymous pipe
    case ERROR_PIPE_NOT_CONNECTED: // what Wine reports
        raise(SIGPIPE);
    }
    return errno_from_win32();
}

int close(int fd)
{
    if (!valid(fd))
        return bad_fd();
    if (slots[fd] != PLACEHOLDER && !CloseHandle(slots[fd]))
        return errno_from_win32();
    slots[fd] = nullptr;
    return 0;
}

int32_t lseek(int fd, int32_t offset, int whence)
{
    if (!valid(fd))
        return bad_fd();
    if (GetFileType(slots[fd]) == FILE_TYPE_PIPE) {
        errno = E_SPIPE;
        return -1;
    }
    return seek(slots[fd], offset, whence);
}

int dup2(int fd, int target)
{
    if (!valid(fd) || target < 0)
        return bad_fd();
    HANDLE h = PLACEHOLDER;
    if (slots[fd] != PLACEHOLDER &&
        !DuplicateHandle(GetCurrentProcess(), slots[fd], GetCurrentProcess(), &h, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return errno_from_win32();
    if (!put_slot(target, h)) {
        if (h != PLACEHOLDER)
            CloseHandle(h);
        errno = W_TOO_MANY_OPEN_FILES;
        return -1;
    }
    return target;
}

int fcntl(int fd, int cmd, int arg)
{
    if (!valid(fd))
        return bad_fd();
    switch (cmd) {
    case F_DUPFD: {
        int n = arg;
        while (valid(n))
            ++n;
        return dup2(fd, n);
    }
    case F_GETFD:
        return 0;
    case F_SETFD: {
        HANDLE h;
        if (slots[fd] == PLACEHOLDER ||
            !DuplicateHandle(GetCurrentProcess(), slots[fd], GetCurrentProcess(), &h, 0,
                             (arg & FD_CLOEXEC) ? FALSE : TRUE, DUPLICATE_SAME_ACCESS))
            return -1;
        put_slot(fd, h);
        return 0;
    }
    case F_SETFL:
        return 0;
    default:  // F_GETFL, the lock commands without a record, unknown commands
        errno = W_INVALID_FUNCTION;
        return -1;
    }
}

int fcntl(int fd, int cmd, struct flock *lk)
{
    if (!valid(fd))
        return bad_fd();
    if (cmd < F_GETLK || cmd > F_SETLKW || !lk) {
        errno = W_INVALID_FUNCTION;
        return -1;
    }
    HANDLE h = slots[fd];
    int32_t start;
    switch (lk->l_whence) {
    case 0: start = lk->l_start; break;
    case 1: start = lseek(fd, 0, 1) + lk->l_start; break;
    case 2: start = lseek(fd, 0, 2) + lk->l_start; break;
    default:
        errno = W_INVALID_FUNCTION;
        return -1;
    }
    if (cmd == F_GETLK) {
        if (lk->l_type == F_UNLCK) {
            errno = W_INVALID_FUNCTION;
            return -1;
        }
        if (LockFile(h, (DWORD)start, 0, (DWORD)lk->l_len, 0)) {
            UnlockFile(h, (DWORD)start, 0, (DWORD)lk->l_len, 0);
            lk->l_type = F_UNLCK;
            return 0;
        }
        DWORD e = GetLastError();
        if (e == ERROR_LOCK_VIOLATION || e == ERROR_LOCK_FAILED)
            return 0;  // someone else holds the range
        return errno_from_win32();
    }
    BOOL ok = lk->l_type == F_UNLCK ? UnlockFile(h, (DWORD)start, 0, (DWORD)lk->l_len, 0)
                                    : LockFile(h, (DWORD)start, 0, (DWORD)lk->l_len, 0);
    if (ok)
        return 0;
    errno = W_INVALID_FUNCTION;
    return -1;
}

int isatty(int fd)
{
    if (!valid(fd))
        return bad_fd();
    DWORD mode;
    return GetConsoleMode(slots[fd], &mode) ? 1 : 0;
}

void *fd_handle(int fd)
{
    if (!valid(fd)) {
        bad_fd();
        return nullptr;
    }
    return slots[fd];
}

int fd_slot_count() { return slot_count; }

} // namespace norv

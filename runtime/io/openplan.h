// How `open` turns a POSIX name and open flags into the arguments of
// CreateFileA: the Unix device names, the console names, device overrides,
// creation disposition and desired access. Pure logic, no Win32 calls.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

enum : int {
    O_RDONLY = 0,
    O_WRONLY = 1,
    O_RDWR = 2,
    O_APPEND = 0x8,
    O_CREAT = 0x200,
    O_TRUNC = 0x400,
    O_EXCL = 0x800,
};

// Creation dispositions and access rights, with CreateFileA's values.
enum : uint32_t {
    DISP_CREATE_NEW = 1,
    DISP_CREATE_ALWAYS = 2,
    DISP_OPEN_EXISTING = 3,
    DISP_OPEN_ALWAYS = 4,
    DISP_TRUNCATE_EXISTING = 5,
    ACCESS_READ = 0x80000000u,
    ACCESS_WRITE = 0x40000000u,
};

struct OpenPlan {
    const char *name;      // the name to hand on (a device name translated)
    int access_mode;       // flags & 3 after the console rules
    uint32_t disposition;  // DISP_*
    uint32_t access;       // ACCESS_* bits
    bool wants_full_path;  // the name holds a slash and is to be made absolute
};

OpenPlan plan_open(const char *name, int flags, bool win95);

} // namespace norv

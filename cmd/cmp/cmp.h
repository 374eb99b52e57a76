// cmp: compares two files byte by byte.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Exit statuses.
enum : int {
    SAME_EXIT = 0,     // identical over the compared range
    DIFF_EXIT = 1,     // they differ, or one ended before the other
    USAGE_EXIT = 2,    // usage error
    TROUBLE_EXIT = 3,  // a file could not be opened or read, or a bad offset
};

struct CmpFile {
    const char *name;  // the operand as given
    int fd;
};

struct CmpOptions {
    unsigned buffer_size = 10240;  // -b: 512
    bool list = false;             // -l
    bool silent = false;           // -s
    bool hex = false;              // -x
};

// Compares the two files from their current positions; the exit status.
int compare_files(const CmpFile &f1, const CmpFile &f2, const CmpOptions &opt);

// Skips n bytes of a file by seeking, or by reading where seeking is
// refused; the exit status on failure, -1 when done.
int skip_bytes(const CmpFile &f, uint32_t n, const CmpOptions &opt);

// Prints "cmp: EOF on NAME" unless silent; DIFF_EXIT.
int report_eof(const CmpFile &f, const CmpOptions &opt);

// Reports an open or read failure of a file unless silent; TROUBLE_EXIT.
int report_trouble(const CmpFile &f, const CmpOptions &opt);

} // namespace norv

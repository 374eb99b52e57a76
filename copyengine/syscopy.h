// The copy engine's own system queries (kept apart from the decisions that
// use them).
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// 1 when both names reach one file (its volume serial and file index, or,
// for one folder seen through two drive letters that report different
// serials, the same index, size, times and link count), 0 when they are
// different files, -1 when either cannot be opened.
int file_identity_equal(const char *a, const char *b);

// m_cp with what the caller knows of the target: `existed` 1 when it saw
// one, 0 when it saw none (a hint only: a target found after all is copied
// over, never deleted), -1 to ask.
int system_copy(const char *source, const char *target, const struct stat *st, int preserve,
                int existed);

// True when `path` can be opened for reading the way the system copy opens
// a source (so it is neither locked nor unreadable).
bool source_readable(const char *path);

// True when `path` exists and cannot be opened for writing because it is
// read-only, protected or in use: the failure is the target's own.
bool target_refuses_writing(const char *path);

} // namespace norv

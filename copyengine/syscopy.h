// The copy engine's own system queries (kept apart from the decisions that
// use them).
#pragma once

#include "runtime/base/compat.h"
#include "copyengine/copyrules.h"

namespace norv {

// 1 when both names reach one file (its volume serial and file index, or,
// for one folder seen through two drive letters that report different
// serials, the same index, size, times and link count), 0 when they are
// different files, -1 when either cannot be opened.
int file_identity_equal(const char *a, const char *b);

// What system_copy answers when a target it was to make is there after all:
// nothing was written, and the caller treats the target as an existing one.
enum : int { COPY_FOUND_TARGET = 3 };

// m_cp by plan (copyrules.h): Fresh makes the name and answers
// COPY_FOUND_TARGET when it exists already; Into writes into the target;
// Temporary copies beside it under "~cpNNNNN.tmp", checks and carries over
// there, and only then moves the copy over the old target (one replacing
// move on the NT family, delete then rename on the 95 family), clearing a
// guarded target's attributes first when `clear_guard`. A copy shorter
// than the source is a read failure (errno 30). -1 and -2 as m_cp; on any
// failure of Temporary the old target is as it was and no temporary stays.
int system_copy(const char *source, const char *target, const struct stat *st, int preserve,
                Replace plan, bool clear_guard);

// A file's identity: its volume serial and file index.
struct FileIdentity {
    unsigned long serial, high, low;
    bool operator==(const FileIdentity &o) const
    {
        return serial == o.serial && high == o.high && low == o.low;
    }
};
bool file_identity(const char *path, FileIdentity *id);

// True when `path` is a folder link (a junction, a symbolic link to a
// folder; under Wine a Unix link to a folder).
bool folder_is_link(const char *path);

// Makes `link` a folder link to the folder the link `existing` leads to:
// NT family only, with CreateSymbolicLinkA and GetFinalPathNameByHandleA
// where the system has them. True only when a link reaching that folder is
// there afterwards (some systems answer success and make nothing); what a
// call made that is no such link is taken away again.
bool make_folder_link(const char *link, const char *existing);

// unlink or rmdir, believed only when the name is gone afterwards (some
// systems report success for a delete they refused). 0, or -1 with errno.
int remove_checked(const char *path, bool folder);

// True when `path` can be opened for reading the way the system copy opens
// a source (so it is neither locked nor unreadable).
bool source_readable(const char *path);

// The source held open for reading while an old target is deleted and the
// copy made: a source that cannot be opened never costs the target.
class SourceHold {
public:
    SourceHold() = default;
    SourceHold(const SourceHold &) = delete;
    SourceHold &operator=(const SourceHold &) = delete;
    ~SourceHold();
    bool open(const char *path);  // false with errno

private:
    void *handle_ = nullptr;
};

} // namespace norv

// Pure path and decision rules of the copy engine (no system calls): joining
// names, base names, the target's trailing-separator rule, the canonical
// form built by hand and the free-space decision.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// The longest joined path, terminator included, and the longest name of
// an entry read from a directory.
enum : size_t { JOIN_MAX = 260, ENTRY_PATH_MAX = 258 };

// A new heap string: `dir`, "/" unless it is empty or ends in "/", ":" or
// "\", then `name` (an empty name gives a copy of `dir`). NULL with errno -2
// when it would be longer than JOIN_MAX, errno 8 when memory is short.
char *join_path(const char *dir, const char *name);

// The last component of `path`; trailing separators are cut off in place.
// "." for NULL, "" and "."; "" for a bare root.
char *base_name(char *path);

// The target's trailing-separator rule: true when `target` ends in "/" or
// "\" and is not "/", "\", "X:/" or "X:\", so that one separator is to be
// cut before the target is checked for being a directory.
bool strip_target_separator(const char *target);

// The part of a walked path below the source root: `root_length`
// characters skipped and then one separator when there is one.
const char *below_root(const char *path, size_t root_length);

// The canonical form built by hand: drive letter `drive` (0-25), the
// drive's current directory `cwd` (without "X:\"), `rest` the path after
// any "X:". Written into `out` (size `size`); false when it does not fit.
bool canonical_by_hand(int drive, const char *cwd, const char *rest, char *out, size_t size);

// The free-space decision of a copy for a removable disk: true when `free`
// bytes plus what the existing target occupies (`target_size`) hold `need`
// bytes.
bool space_suffices(uint64_t free, uint64_t target_size, uint64_t need);

// What a copy does with the name it writes to.
enum class Replace {
    Fresh,      // nothing there: the copy makes the name (failing if it appears meanwhile)
    Into,       // a device or other non-file target: the copy writes into it
    Temporary,  // a file: copied to a temporary name beside it, checked, then moved over it
    Refused,    // a read-only, hidden or system file the user did not let go (access denied)
};
struct TargetFacts {
    bool exists;        // something has the target's name
    bool regular;       // ... a regular file
    bool guarded;       // ... read-only, hidden or system
    bool may_override;  // a guarded target may go (cp -f; mv, which has asked)
};
Replace replace_plan(const TargetFacts &target);

// What the walk does with a folder it is about to enter.
enum class FolderVisit {
    Walk,         // an ordinary folder, or a link cp follows
    LoopRefused,  // it is a folder already on the walk's own path: reported, not entered
    CopyThrough,  // a link met by a move: its contents are copied, only the link is removed
};
FolderVisit folder_visit(bool is_link, bool on_own_path, bool moving);

// True when an operand's base name ("", "." or "..") cannot name an entry
// joined under a target folder.
bool refused_operand_name(const char *base);

// The key under which a target made by this run is remembered: the path
// with "\" as "/" and letters in lower case, so that names that one
// case-blind folder takes for one meet. false when it does not fit `size`.
bool made_key(const char *path, char *out, size_t size);

} // namespace norv

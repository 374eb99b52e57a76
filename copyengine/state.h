// The copy engine's process-wide state, in one place: the option word that
// cp and mv fill in, the program the driver runs for, and the flags and
// buffers the engine's steps share. Everything here starts zero and is
// set by the programs' option parsing or by the engine itself.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/fs/stat.h"

namespace norv {

// The copy option word. It starts at 0; the programs' option parsing sets
// it and every engine step reads it.
enum : uint32_t {
    COPY_FORCE = 0x001,        // cp: delete and retry a target that refused the copy; mv: never ask
    COPY_INTERACTIVE = 0x002,  // ask before replacing an existing target
    COPY_REMOVABLE = 0x004,    // check free space, make parents, delete the target first
    COPY_TIMES = 0x008,        // carry the source's times and attributes over
    COPY_PERMS = 0x010,        // as COPY_TIMES; directories also keep mode and access time
    COPY_RECURSIVE = 0x020,    // copy directories as trees
    COPY_SPECIAL = 0x080,      // set with recursion by cp -R; nothing acts on it
    COPY_VERBOSE = 0x100,      // print "source -> target" per file
};
extern uint32_t copy_options;

// The options a move across drives adds for its copy: times, permissions,
// recursion and special files.
enum : uint32_t { MOVE_COPY_OPTIONS = COPY_TIMES | COPY_PERMS | COPY_RECURSIVE | COPY_SPECIAL };

// cp sets this: with COPY_FORCE, copy_file deletes a target that refused
// the copy and tries once more. mv leaves it off.
extern bool copy_force_retries;

// The program's per-file step (cp's copy step, mv's move_entry): source,
// its status with the compressed and archive bits cleared, target, target
// status or NULL. 0, 1 or 2 as copy_file, or COPY_DECLINED when the user
// kept the existing target (nothing written; the run counts it as done).
enum : int { COPY_DECLINED = 4 };
using PerFileStep = int (*)(const char *source, const struct stat *st, const char *target,
                            const struct stat *target_st);

// What the driver needs to know about the program running it.
struct CopyProgram {
    const char *letters;  // option letters shown in the usage ("cfimprRv")
    PerFileStep step;
    bool move;            // mv: a source that is the target directory is refused (249)
};

// The program the driver runs for; set by copy_driver.
extern const CopyProgram *copy_program;

// mv sets this around a tree copy that moves: each source directory is
// removed after its entries.
extern bool tree_move;

// Whether standard input is a terminal; mv notes it at start. A target that
// is not writable is asked about only then.
extern bool stdin_is_terminal;

// The canonical-name buffers filled by same_file (source first).
enum : size_t { CANONICAL_SIZE = 328 };
extern char canonical_source[CANONICAL_SIZE];
extern char canonical_target[CANONICAL_SIZE];

} // namespace norv

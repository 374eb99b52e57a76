// The targets this run has made, with the source each was made from: a
// later source of the same run never replaces one of them (two names that
// one case-blind folder takes for one, "a/x" and "b/x" moved into one
// folder).
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Remembers that `target` was made from `source`.
void note_made(const char *target, const char *source);

// The source `target` was made from in this run, or NULL when it is no
// target of this run (a name spelt differently counts when it reaches the
// same file).
const char *made_from(const char *target);

} // namespace norv

// What a program needs to speak: every user-visible text goes through
// msg_lookup with its number and default text, and comes back translated
// when a catalog for the LC_MESSAGES locale has it; the reporters print it
// in the uniform format.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/msg/diag.h"

namespace norv {

// The catalog's text for `number` in set 1, or `deflt`; errno is preserved.
// Every looked-up text may be used as a format, so a catalog text is taken
// only when it takes the same arguments as `deflt` (same_conversions);
// otherwise the default text is the answer. The text stays valid until the
// next lookup.
const char *msg_lookup(int number, const char *deflt, const char *descriptor);

// For a message string ("number##default text"), the looked-up text; any
// other text unchanged.
const char *msg_string(const char *text);

} // namespace norv

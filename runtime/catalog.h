// Message catalogs: every user-visible text goes through msg_lookup with its
// number and default text, and comes back translated when a catalog for the
// LC_MESSAGES locale has it.
#pragma once

#include "compat.h"

namespace norv {

// The catalog's text for `number` in set 1, or `deflt`; errno is preserved.
// The text stays valid until the next lookup.
const char *msg_lookup(int number, const char *deflt, const char *descriptor);

// For a message string ("number##default text"), the looked-up text; any
// other text unchanged.
const char *msg_string(const char *text);

} // namespace norv

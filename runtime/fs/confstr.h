// The system's configuration strings: the default search path, the shell,
// the configuration and spool folders, the null and console devices. Names
// beginning with "/" come back under the emulated root.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// The largest number config_string knows.
constexpr unsigned CONFIG_STRING_LAST = 10;

// Copies string `number` into `buffer`: nothing when `length` is 0,
// otherwise at most length - 1 characters and a terminator. Returns the
// string's whole length plus one, so a caller can size a buffer by asking
// with length 0; a number above CONFIG_STRING_LAST sets errno 1 and gives 0.
// Number 0, the default search path, is built afresh on each call.
size_t config_string(unsigned number, char *buffer, size_t length);

} // namespace norv

// Reading integers from text.
#pragma once

#include "compat.h"

namespace norv {

// The C library's strtol over 32-bit values, with base detection for bases
// 0 and 1. Out of range: errno -5 and 2147483647, for either sign.
int32_t strtol(const char *text, char **end, int base);

} // namespace norv

// The text for an error number, as the reporters print it: the runtime's own
// conditions through the message catalog, Win32 codes from the system.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// The text for an error number; valid until the next call.
const char *strerror(int n);

} // namespace norv

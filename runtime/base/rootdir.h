// The emulated root: names of the system's own files that begin with a
// separator ("/etc/nls/...") are taken relative to the directory named by
// the environment variable ROOTDIR.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// A name beginning with "/" or "\" comes back with the root in front of it,
// in a buffer shared by all calls and valid until the next call; any other
// name, or any name while ROOTDIR is unset or memory is short, comes back
// unchanged. Passing the previous result back in is allowed.
const char *rootdir_path(const char *name);

// Forgets the root copy and the result buffer, so that the next expansion
// reads ROOTDIR again. For tests and for programs that change ROOTDIR.
void rootdir_forget();

} // namespace norv

// The runtime keeps the POSIX names (errno, malloc, printf, FILE, stdin ...)
// inside namespace norv. The C library headers that MinGW's C++ library pulls
// in define some of those names as macros; this header includes them once,
// first, and removes the macros, so that our own declarations are seen.
// Every runtime header includes this one before anything else.
#pragma once

#include <errno.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ctype.h>
#include <locale.h>

#include "runtime/base/unmacro.h"

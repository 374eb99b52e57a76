// The one place where <windows.h> enters the runtime. Only the units that own
// a part of the platform include this header; everything else stays free of
// Win32 declarations.
#pragma once

#include "compat.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "unmacro.h"  // windows.h may have brought macros back

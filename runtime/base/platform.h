// Which family of Windows the process runs on. The answer comes from one
// function so that every branch on the platform asks the same question.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

enum class Family { NT, Win95 };

// The top bit of GetVersion's result is clear on the NT family and set on
// the Windows 95 family. The answer is read once and kept.
Family platform_family();
inline bool is_win95() { return platform_family() == Family::Win95; }

} // namespace norv

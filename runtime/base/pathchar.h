// The path separators: "/" and "\" both end a component of a name, in the
// runtime as in the system. Pure.
#pragma once

namespace norv {

inline bool is_separator(char c) { return c == '/' || c == '\\'; }

} // namespace norv

// Uniform diagnostics on stderr: the utility name, a colon, a space and the
// message; errors add the system text of errno.
#pragma once

#include "compat.h"

namespace norv {

extern const char *utility_name;

int report_warning(const char *format, ...);
int report_error(const char *format, ...);
[[noreturn]] void report_fatal(const char *format, ...);

} // namespace norv

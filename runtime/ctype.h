// Character classes and case mapping of the built-in locale (code page 437).
#pragma once

#include "compat.h"

namespace norv {

int toupper(int c);
int tolower(int c);
int strcasecmp(const char *a, const char *b);
int strncasecmp(const char *a, const char *b, size_t n);

} // namespace norv

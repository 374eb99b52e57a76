// String and memory functions with the C library's definitions.
// Case-insensitive comparison lives with the character classes (ctype.h).
#pragma once

#include "runtime/base/compat.h"

namespace norv {

size_t strlen(const char *s);
int strcmp(const char *a, const char *b);
int strncmp(const char *a, const char *b, size_t n);
char *strcpy(char *dst, const char *src);
char *strncpy(char *dst, const char *src, size_t n);
char *strcat(char *dst, const char *src);
char *strchr(const char *s, int c);
char *strrchr(const char *s, int c);
char *strstr(const char *hay, const char *needle);
size_t strspn(const char *s, const char *accept);
size_t strcspn(const char *s, const char *reject);
void *memcpy(void *dst, const void *src, size_t n);
void *memmove(void *dst, const void *src, size_t n);
void *memset(void *dst, int c, size_t n);
int memcmp(const void *a, const void *b, size_t n);
void *memchr(const void *s, int c, size_t n);
// Copies until the byte c has been copied (returns the place after it in
// dst) or n bytes are done (returns NULL).
void *memccpy(void *dst, const void *src, int c, size_t n);

} // namespace norv

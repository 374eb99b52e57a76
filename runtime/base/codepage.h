// Exact conversions into the code page of the file functions (OEM), and the
// system's own names (full path names, the current directory) read so that
// they are never lookalikes. The wide forms serve only to read names; the
// file calls themselves stay narrow.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// `length` UTF-16 units of `wide` (up to its NUL when length < 0) as OEM
// bytes in `out` (`size` bytes, terminator included), with NAME_UNSPELLABLE
// for every character the code page cannot spell (no best fit); `*exact`
// tells whether there was none. Returns the bytes written without the
// terminator, or -1 when they do not fit.
int oem_from_wide(const wchar_t *wide, int length, char *out, int size, bool *exact);

// The same from ANSI text through its wide form (the Windows 95 family's
// command line and environment).
int oem_from_ansi(const char *ansi, int length, char *out, int size, bool *exact);

// OEM text as UTF-16 in `out` (`size` units, terminator included): the
// units written without the terminator, or -1.
int wide_from_oem(const char *oem, wchar_t *out, int size);

// GetFullPathNameA and GetCurrentDirectoryA with their returns (0 with the
// last error set, the size needed when `size` is too small, else the
// length), but never a lookalike: on the NT family the wide answer is
// converted exactly, and a name it cannot spell fails with 1113.
unsigned long full_path_name(const char *name, unsigned long size, char *out);
unsigned long current_directory(unsigned long size, char *out);

} // namespace norv

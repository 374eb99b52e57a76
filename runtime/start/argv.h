// Splitting a Win32 command line into words, with the runtime's quoting
// rules. Pure logic: no Win32 calls.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Called once per word with the word (quotes removed, NUL-terminated) and
// the number of unquoted wildcard characters in it; a non-zero return stops
// the split and is passed back.
using WordSink = int (*)(void *ctx, const char *word, int wildcards);
using WideWordSink = int (*)(void *ctx, const char16_t *word, int wildcards);

// Splits the whole command line, the program name included. `scratch` must
// hold at least strlen(cmdline) + 1 bytes. Returns 0 or the sink's result.
int split_command_line(const char *cmdline, char *scratch, WordSink sink, void *ctx);

// The same rules over the wide command line (UTF-16), so that only a real
// quotation mark or blank counts, never a character that a narrow form
// would show as one. `scratch` holds as many units as the line plus one.
int split_command_line(const char16_t *cmdline, char16_t *scratch, WideWordSink sink,
                       void *ctx);

} // namespace norv

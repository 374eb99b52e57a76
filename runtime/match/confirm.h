// Yes and no answers: an answer line is classified by the message locale's
// affirmative and negative expressions, compiled once per message locale.
#pragma once

#include "runtime/base/compat.h"
#include "runtime/match/regex.h"

namespace norv {

// The compiled yes (0) or no (1) expression. Both are compiled again when
// the message locale has changed since the last call. NULL when either
// cannot be compiled (memory has run out); nothing is kept then.
const regex_t *message_expression(int which);

// 1 when the yes expression matches the line, else 0 when the no
// expression matches it, else -1 (neither, also when the expressions
// cannot be compiled).
int yes_or_no(const char *line);

} // namespace norv

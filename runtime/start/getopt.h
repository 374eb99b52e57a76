// Option parsing: POSIX getopt with three additions. A letter followed by
// ";" takes an optional argument that must be attached to it; an option
// string beginning with "+" (after an optional ":") lets options also be
// introduced by "+", and optplus tells which prefix was used; any other "+"
// in the option string accepts "+value" (or "+ value") as the pseudo-option
// "+".
#pragma once

#include "runtime/base/compat.h"

namespace norv {

extern char *optarg;  // argument of the last option, or NULL
extern int optind;    // next element of argv; 0 restarts the parse
extern int opterr;    // when not 0, getopt prints its own messages
extern int optopt;    // the last option character examined
extern int optplus;   // 1 when the last option came in a "+" element

// The next option character; ':' or '?' for errors (':' only for a
// missing argument in silent mode), '-' for a lone "-" when the option
// string holds '-', '+' for the plus-value pseudo-option, -1 at the end of
// the options. Messages go to stderr, naming the program by argv[0].
int getopt(int argc, char *const argv[], const char *optstring);

// The parser behind getopt, over a private copy of its state.
struct GetoptState {
    char *optarg = nullptr;
    int optind = 1;
    int opterr = 1;
    int optopt = 0;
    int optplus = 0;
    int position = 0;  // next character inside argv[optind]; 0: a new element
};

// A message the parser wants printed: its catalog number, default text and
// descriptor, and the arguments that follow argv[0]. Number 0: none.
struct GetoptMessage {
    int number = 0;
    const char *text = nullptr;
    const char *descriptor = nullptr;
    int prefix = 0;  // '-' or '+'
    int option = 0;
};

// One step of getopt over `state`; touches nothing else. The message, if
// any (it is already left out in silent mode or when opterr is 0), is
// stored in `message` for the caller to print.
int getopt_parse(GetoptState &state, int argc, char *const argv[], const char *optstring,
                 GetoptMessage &message);

} // namespace norv

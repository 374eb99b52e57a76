// which's search order, as the command interpreter runs a command: the name
// as given, then each element of the search path in turn; a name without an
// extension is tried with ".com", ".exe", ".bat" and ".cmd", never bare.
// Pure: the caller supplies the test of a candidate and the allocator.
#pragma once

#include <stddef.h>

namespace norv {

// Where candidates are built; grown through `resize` (realloc's contract)
// to fit any element and name, so no candidate is ever cut or overrun.
struct CandidateBuffer {
    char *text = nullptr;
    size_t size = 0;
    void *(*resize)(void *block, size_t size) = nullptr;
};

// Tests one candidate; true ends the search.
using CandidateTest = bool (*)(const char *candidate, void *context);

enum class SearchEnd { Stopped, Exhausted, NoMemory };

// True when the last "." of `candidate` starts an extension (no "/" or "\"
// follows it).
bool has_extension(const char *candidate);

// Offers every candidate for `name` to `test` in order, until it answers
// true. A name containing "/" is tried alone; otherwise each element of
// `search_path` (separated by ";") follows, with "/" between the element
// and the name unless the element ends in "/" or "\". An empty element is
// passed over: it would repeat the first try.
SearchEnd search_command(const char *name, const char *search_path, CandidateBuffer &buffer,
                         CandidateTest test, void *context);

} // namespace norv

// The file-name pattern matcher over any pattern, name and flags: compiling
// and matching end (within the matcher's own budget) with one of the
// documented results, and the one-call form agrees with the compiled one.
#include "fuzz.h"
#include "runtime/pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    int flags = in.byte() & 0x1F;
    std::string pattern = in.piece(), name = in.piece();
    norv::Pattern *compiled = nullptr;
    int r = norv::pattern_compile(pattern.data(), pattern.size(), flags, &compiled);
    fuzz::check(r == norv::PM_MATCH || r == norv::PM_NOMEM, "compile result");
    if (r != norv::PM_MATCH)
        return 0;
    fuzz::check(compiled != nullptr, "compiled to nothing");
    int m = norv::pattern_execute(compiled, name.c_str());
    fuzz::check(m == norv::PM_MATCH || m == norv::PM_NOMATCH || m == norv::PM_NOMEM,
                "match result");
    norv::pattern_free(compiled);
    fuzz::check(norv::match_pattern(pattern.c_str(), name.c_str(), flags) == m,
                "one call and compiled disagree", pattern);
    return 0;
}

// The integer scanner over any text and base, and against the C library's
// strtol wherever the two rules agree: bases 0 and 2 to 36, a value that
// fits in 32 bits, at least one digit. Ours then gives the same value and
// stops at the same place, except after a "0x" with no hex digit behind it,
// which ours consumes and the C library does not.
#include <cerrno>
#include <climits>
#include <cstring>

#include "fuzz.h"
#include "runtime/base/errno.h"
#include "runtime/base/number.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    int base = int(in.byte() % 42) - 2;  // -2 to 39: the bad ones too
    std::string text(reinterpret_cast<const char *>(in.p), in.n);
    const char *s = text.c_str();

    norv::errno = 0;
    char *ours_end = nullptr;
    int32_t ours = norv::strtol(s, &ours_end, base);
    bool ours_range = norv::errno == norv::E_RANGE;
    if (base < 0 || base > 36) {
        fuzz::check(ours == 0 && !ours_end, "bad base");
        return 0;
    }
    fuzz::check(ours_end >= s && ours_end <= s + std::strlen(s), "end outside the text");
    fuzz::check(!ours_range || ours == INT32_MAX, "range error without 2147483647");
    if (base == 1)
        return 0;

    (*__errno_location()) = 0;
    char *c_end = nullptr;
    long c = ::strtol(s, &c_end, base);
    if ((*__errno_location()) == ERANGE || c < INT32_MIN || c > INT32_MAX || c_end == s)
        return 0;
    fuzz::check(!ours_range && ours == c, "value differs from strtol", text);
    bool hex_stop = c_end[-1] == '0' && (*c_end == 'x' || *c_end == 'X') &&
                    (base == 0 || base == 16) && ours_end == c_end + 1;
    fuzz::check(ours_end == c_end || hex_stop, "end differs from strtol", text);
    return 0;
}

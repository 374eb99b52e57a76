#include "runtime/base/signal.h"
#include "runtime/base/errno.h"
#include "runtime/base/process.h"

namespace norv {

namespace {
uint32_t pending;  // signal n is bit n mod 32
}

int raise(int sig)
{
    if (sig < 0 || sig > 32) {
        errno = W_INVALID_FUNCTION;
        return -1;
    }
    pending |= 1u << (sig & 31);
    for (int n = 0; n <= 32; ++n) {
        uint32_t bit = 1u << (n & 31);
        if (pending & bit) {
            pending &= ~bit;
            _exit(256 + n);  // the default action; streams are not flushed
        }
    }
    return 0;
}

} // namespace norv

/*
 * Decides the Windows family from GetVersion, once per process.
 */
#include "runtime/base/platform.h"
#include "runtime/base/win32.h"

namespace norv {

Family platform_family()
{
    // -1 means not yet read.
    static int family = -1;
    if (family < 0)
        family = (GetVersion() & 0x80000000u) ? 1 : 0;
    return family ? Family::Win95 : Family::NT;
}

} // namespace norv

// A program on the runtime whose environment block cannot be had: before
// it hands over to the runtime's start-up it points its own import of
// GetEnvironmentStringsA (which the headers spell GetEnvironmentStrings)
// at a function that fails, as the system call does when it cannot copy
// the block. The start-up must end with its own
// failure (status 127), never touch the missing block.
#include <windows.h>

#include "runtime/start/startup.h"

#ifdef _WIN64
extern "C" void *env_slot __asm__("__imp_GetEnvironmentStrings");
#else
extern "C" void *env_slot __asm__("__imp__GetEnvironmentStrings@0");
#endif

namespace {

LPCH WINAPI no_environment()
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

} // namespace

namespace norv {
int main(int, char **, char **) { return 0; }
} // namespace norv

int main()
{
    DWORD old;
    VirtualProtect(&env_slot, sizeof env_slot, PAGE_READWRITE, &old);
    env_slot = reinterpret_cast<void *>(no_environment);
    norv::_main();
}

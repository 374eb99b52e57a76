// The C runtime's start-up runs first (C++ needs it) and calls this main,
// which hands control to the runtime's own start-up. The C runtime's
// argument vector is not used; wildcard expansion there is switched off.
#include "startup.h"

extern "C" int _dowildcard;
int _dowildcard = 0;

int main()
{
    norv::_main();
}

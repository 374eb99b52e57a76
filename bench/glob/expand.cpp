// A program on the runtime that only reports how many arguments the
// start-up's wildcard expansion gave it, and the first and last of them.
#include "runtime/io/fd.h"
#include "runtime/base/string.h"

namespace norv {

int main(int argc, char **argv, char **)
{
    char line[600];
    char *p = line;
    unsigned n = (unsigned)argc, digits = 1;
    for (unsigned v = n; v >= 10; v /= 10)
        ++digits;
    for (unsigned i = digits; i-- > 0; n /= 10)
        p[i] = (char)('0' + n % 10);
    p += digits;
    const int shown[2] = {1, argc - 1};
    for (int i : shown) {
        if (i < 1 || strlen(argv[i]) > 250)
            continue;
        *p++ = ' ';
        p += strlen(strcpy(p, argv[i]));
    }
    *p++ = '\n';
    write(1, line, (unsigned)(p - line));
    return 0;
}

} // namespace norv

#include "catalog.h"

namespace norv {

// Catalog files are not read yet: every lookup gives the default text.
const char *msg_lookup(int, const char *deflt, const char *) { return deflt; }

const char *msg_string(const char *text)
{
    const char *p = text;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (p == text || p[0] != '#' || p[1] != '#')
        return text;
    return msg_lookup(0, p + 2, "");
}

} // namespace norv

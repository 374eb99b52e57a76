// The catalog reader over any byte image: loading checks the layout, and
// every lookup of a listed set and message (and some that are not) comes
// back with a NUL-terminated text of at most 2048 bytes, or none.
#include <climits>
#include <cstring>

#include "fuzz.h"
#include "runtime/catread.h"

namespace {

uint32_t get32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

void look_up(norv::nl_catd c, int set, int number)
{
    const char *text = norv::catalog_text(c, set, number);
    if (text)
        fuzz::check(std::strlen(text) < norv::CATALOG_TEXT_MAX, "text too long");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    norv::nl_catd c = norv::catalog_from_image(data, size);
    if (!c)
        return 0;
    int lookups = 0;
    for (int i = 0; i < c->set_count && lookups < 256; ++i) {
        int set = int(c->sets[2 * i]);
        uint32_t begin = c->sets[2 * i + 1];
        uint32_t end = i + 1 < c->set_count ? c->sets[2 * i + 3] : c->trailer[1];
        fuzz::check(begin <= end && end <= size, "set index outside the image");
        for (uint32_t at = begin; at < end && lookups < 256; at += 8, ++lookups)
            look_up(c, set, int(get32(data + at)));
        look_up(c, set, INT_MIN);
        look_up(c, set, INT_MAX);
    }
    look_up(c, 1, 1);
    norv::catalog_release(c);
    return 0;
}

// The catalog reader over any byte image: loading checks the layout, and
// every lookup of a listed set and message (and some that are not) comes
// back with a NUL-terminated text of at most 2048 bytes, or none. What the
// catalog compiler's strict reader accepts, the runtime reads alike.
#include <climits>
#include <cstring>
#include <string_view>

#include "fuzz.h"
#include "runtime/msg/catread.h"
#include "tools/gencat/gencat_lib.h"

namespace {

void look_up(norv::nl_catd c, int set, int number)
{
    const char *text = norv::catalog_text(c, set, number);
    if (text)
        fuzz::check(std::strlen(text) < norv::CATALOG_TEXT_MAX, "text too long");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    gencat::Sets strict;
    bool sound = gencat::read_catalog(
        std::string_view(reinterpret_cast<const char *>(data), size), strict);
    norv::nl_catd c = norv::catalog_from_image(data, size);
    fuzz::check(c || !sound, "the runtime refuses what the compiler reads");
    if (!c)
        return 0;
    if (sound)
        for (const auto &[set, messages] : strict)
            for (const auto &[number, text] : messages) {
                const char *got = norv::catalog_text(c, set, number);
                fuzz::check(got && text == got, "the readers disagree on a text", text);
            }
    int lookups = 0;
    for (int i = 0; i < c->set_count && lookups < 256; ++i) {
        int set = int(c->sets[2 * i]);
        uint32_t begin = c->sets[2 * i + 1];
        uint32_t end = i + 1 < c->set_count ? c->sets[2 * i + 3] : c->trailer[1];
        fuzz::check(begin <= end && end <= size, "set index outside the image");
        for (uint32_t at = begin; at < end && lookups < 256; at += 8, ++lookups) {
            int number = int(norv::catalog_word(data + at));
            look_up(c, set, number);
            // A text the reader gives begins after the header and before
            // the set index.
            if (at + 8 <= size && norv::catalog_text(c, set, number)) {
                uint32_t offset = norv::catalog_word(data + at + 4);
                fuzz::check(offset >= norv::CATALOG_MAGIC_SIZE && offset < c->trailer[1],
                            "a text outside the text area");
            }
        }
        look_up(c, set, INT_MIN);
        look_up(c, set, INT_MAX);
    }
    look_up(c, 1, 1);
    norv::catalog_release(c);
    return 0;
}

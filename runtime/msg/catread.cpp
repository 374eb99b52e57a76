// The catalog reader: the layout checks, the lookup cache and the text
// buffer. A catalog is input from outside the program: every offset and
// count read from it is checked against the source before it is used, and
// anything out of place yields no text.
#include "runtime/msg/catread.h"
#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/base/string.h"

namespace norv {

uint32_t catalog_word(const void *p)
{
    const unsigned char *u = static_cast<const unsigned char *>(p);
    return u[0] | u[1] << 8 | u[2] << 16 | (uint32_t)u[3] << 24;
}

namespace {

constexpr size_t PAGE_ENTRIES = 1024;

// The set last searched and where its message index lies; one page of that
// index. The catalog pointer alone does not identify a catalog (a new one
// may be allocated where a released one was), so catalog_release clears it.
struct {
    nl_catd catalog;          // nullptr: nothing cached
    int set;
    uint32_t index_offset;
    uint32_t count;
    uint32_t page_first;      // first entry of the page; page_size 0: empty
    uint32_t page_size;
    uint32_t page[PAGE_ENTRIES * 2];
} cache;

char text[CATALOG_TEXT_MAX + 1];

// Reads exactly `count` bytes at `offset`.
bool read_at(const CatalogSource &src, uint32_t offset, void *buffer, uint32_t count)
{
    return src.read(src, offset, buffer, count) == (int)count;
}

int read_image(const CatalogSource &src, uint32_t offset, void *buffer, uint32_t count)
{
    if (offset > src.size)
        return -1;
    if (count > src.size - offset)
        count = src.size - offset;
    memcpy(buffer, src.image + offset, count);
    return (int)count;
}

// The set index must be sorted by set number, and each set's message index
// must lie after the header, whole entries, ending where the next begins
// and the last one at S.
bool sets_are_sound(const uint32_t *sets, int count, uint32_t s)
{
    for (int i = 0; i < count; ++i) {
        int32_t number = (int32_t)sets[2 * i];
        uint32_t begin = sets[2 * i + 1];
        uint32_t end = i + 1 < count ? sets[2 * i + 3] : s;
        if (i > 0 && number <= (int32_t)sets[2 * i - 2])
            return false;
        if (begin < CATALOG_MAGIC_SIZE || begin > end || end > s ||
            (end - begin) % CATALOG_ENTRY_SIZE)
            return false;
    }
    return true;
}

nl_catd fail_load(uint32_t *sets, int err)
{
    free(sets);
    errno = err;
    return nullptr;
}

// Loads the page of the cached set's message index that holds entry i.
bool load_page(nl_catd c, uint32_t i)
{
    uint32_t first = i - i % PAGE_ENTRIES;
    if (cache.page_size && cache.page_first == first)
        return true;
    uint32_t n = cache.count - first;
    if (n > PAGE_ENTRIES)
        n = PAGE_ENTRIES;
    cache.page_size = 0;
    if (!read_at(c->source, cache.index_offset + first * (uint32_t)CATALOG_ENTRY_SIZE,
                 cache.page, n * (uint32_t)CATALOG_ENTRY_SIZE))
        return false;
    for (uint32_t k = 0; k < 2 * n; ++k)
        cache.page[k] = catalog_word(&cache.page[k]);
    // An unsorted page would send the search astray: refuse it.
    for (uint32_t k = 1; k < n; ++k)
        if ((int32_t)cache.page[2 * k] <= (int32_t)cache.page[2 * k - 2])
            return false;
    cache.page_first = first;
    cache.page_size = n;
    return true;
}

// Finds the set in the set index and points the cache at its message index.
bool select_set(nl_catd c, int set)
{
    if (cache.catalog == c && cache.set == set)
        return true;
    cache.catalog = nullptr;
    int lo = 0, hi = c->set_count;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        int32_t number = (int32_t)c->sets[2 * mid];
        if (number == set) {
            uint32_t end = mid + 1 < c->set_count ? c->sets[2 * mid + 3] : c->trailer[1];
            cache.catalog = c;
            cache.set = set;
            cache.index_offset = c->sets[2 * mid + 1];
            cache.count = (end - cache.index_offset) / (uint32_t)CATALOG_ENTRY_SIZE;
            cache.page_size = 0;
            return true;
        }
        if (number < set)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}

// The text offset of message `number` in the cached set, or 0.
uint32_t find_message(nl_catd c, int number)
{
    uint32_t lo = 0, hi = cache.count;
    while (lo < hi) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (!load_page(c, mid))
            return 0;
        const uint32_t *entry = &cache.page[2 * (mid - cache.page_first)];
        int32_t here = (int32_t)entry[0];
        if (here == number)
            return entry[1];
        if (here < number)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}

// Reads the NUL-terminated text at `offset` into the text buffer. A text
// lies between the header and the set index and ends in a NUL within
// CATALOG_TEXT_MAX bytes; the buffer always ends in a NUL.
bool read_text(nl_catd c, uint32_t offset)
{
    uint32_t s = c->trailer[1];
    if (offset < CATALOG_MAGIC_SIZE || offset >= s)
        return false;
    uint32_t want = s - offset;
    if (want > CATALOG_TEXT_MAX)
        want = CATALOG_TEXT_MAX;
    int got = c->source.read(c->source, offset, text, want);
    if (got <= 0) {
        text[0] = '\0';
        return false;
    }
    text[got] = '\0';
    return memchr(text, 0, (size_t)got) != nullptr;
}

} // namespace

nl_catd catalog_load(const CatalogSource &src)
{
    unsigned char header[CATALOG_MAGIC_SIZE];
    if (!read_at(src, 0, header, sizeof header) ||
        memcmp(header, CATALOG_MAGIC, CATALOG_MAGIC_SIZE))
        return fail_load(nullptr, W_INVALID_DATA);

    unsigned char trailer[CATALOG_TRAILER_SIZE];
    if (src.size < CATALOG_MAGIC_SIZE + CATALOG_TRAILER_SIZE ||
        !read_at(src, src.size - (uint32_t)CATALOG_TRAILER_SIZE, trailer, sizeof trailer))
        return fail_load(nullptr, W_INVALID_DATA);
    uint32_t s = catalog_word(trailer + 4);
    uint32_t end = src.size - (uint32_t)CATALOG_TRAILER_SIZE;
    if (s < CATALOG_MAGIC_SIZE || s > end || (end - s) % CATALOG_ENTRY_SIZE ||
        (end - s) / CATALOG_ENTRY_SIZE > (uint32_t)CATALOG_MAX_SETS)
        return fail_load(nullptr, W_INVALID_DATA);

    int count = (int)((end - s) / CATALOG_ENTRY_SIZE);
    uint32_t *sets = static_cast<uint32_t *>(malloc(end - s + CATALOG_ENTRY_SIZE));
    if (!sets)
        return fail_load(nullptr, W_NOT_ENOUGH_MEMORY);
    if (count && !read_at(src, s, sets, end - s))
        return fail_load(sets, W_INVALID_DATA);
    for (int k = 0; k < 2 * count; ++k)
        sets[k] = catalog_word(&sets[k]);
    if (!sets_are_sound(sets, count, s))
        return fail_load(sets, W_INVALID_DATA);

    nl_catd c = static_cast<nl_catd>(malloc(sizeof(Catalog)));
    if (!c)
        return fail_load(sets, W_NOT_ENOUGH_MEMORY);
    c->source = src;
    c->set_count = (uint8_t)count;
    c->trailer[0] = catalog_word(trailer);
    c->trailer[1] = s;
    c->sets = sets;
    return c;
}

nl_catd catalog_from_image(const void *image, size_t size)
{
    if (size > INT32_MAX)
        return fail_load(nullptr, W_INVALID_DATA);
    CatalogSource src;
    src.read = read_image;
    src.image = static_cast<const unsigned char *>(image);
    src.size = (uint32_t)size;
    return catalog_load(src);
}

const char *catalog_text(nl_catd c, int set, int number)
{
    if (!select_set(c, set))
        return nullptr;
    uint32_t offset = find_message(c, number);
    return offset && read_text(c, offset) ? text : nullptr;
}

bool catalog_each(nl_catd c, CatalogVisit visit, void *context)
{
    for (int i = 0; i < c->set_count; ++i) {
        int32_t set = (int32_t)c->sets[2 * i];
        if (!select_set(c, set))
            return false;
        int64_t last = INT64_MIN;  // pages are checked alone: check across them
        for (uint32_t k = 0; k < cache.count; ++k) {
            if (!load_page(c, k))
                return false;
            const uint32_t *entry = &cache.page[2 * (k - cache.page_first)];
            if ((int32_t)entry[0] <= last || !read_text(c, entry[1]))
                return false;
            last = (int32_t)entry[0];
            visit(context, set, (int32_t)entry[0], text);
        }
    }
    return true;
}

void catalog_release(nl_catd c)
{
    if (cache.catalog == c)
        cache.catalog = nullptr;
    free(c->sets);
    free(c);
}

} // namespace norv

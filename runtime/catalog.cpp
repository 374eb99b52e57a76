// The catalog reader and the message lookup. A catalog is input from outside
// the program: every offset and count read from it is checked against the
// file before it is used, and anything out of place yields the default text.
#include "catalog.h"
#include "errno.h"
#include "fd.h"
#include "format.h"
#include "heap.h"
#include "locale.h"
#include "nlspath.h"
#include "number.h"
#include "rootdir.h"
#include "process.h"
#include "string.h"
#include "win32.h"

namespace norv {

struct Catalog {
    int fd;
    uint8_t set_count;        // at most CATALOG_MAX_SETS
    uint32_t trailer[2];      // trailer[1] is S, the offset of the set index
    uint32_t *sets;           // set_count pairs: set number, index offset
};

namespace {

constexpr int INVALID_DATA = ERROR_INVALID_DATA;   // a file that is no sound catalog
constexpr size_t PAGE_ENTRIES = 1024;

// ---- the lookup state of msg_lookup ----------------------------------------

char *catalog_name;
nl_catd catalog;
char *catalog_locale;
bool closer_registered;

// ---- the cache of catgets --------------------------------------------------

// The set last searched and where its message index lies; one page of that
// index. The catalog pointer alone does not identify a catalog (a new one
// may be allocated where a closed one was), so catclose clears it.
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

uint32_t get32(const void *p)
{
    const unsigned char *u = static_cast<const unsigned char *>(p);
    return u[0] | u[1] << 8 | u[2] << 16 | (uint32_t)u[3] << 24;
}

// Reads exactly `count` bytes at `offset`.
bool read_at(int fd, uint32_t offset, void *buffer, uint32_t count)
{
    if (offset > INT32_MAX || lseek(fd, (int32_t)offset, SEEK_SET_) != (int32_t)offset)
        return false;
    return read(fd, buffer, count) == (int)count;
}

// A candidate path of the search is taken when it names an existing file.
bool file_exists(const char *path, void *)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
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

nl_catd fail_open(int fd, uint32_t *sets, int err)
{
    if (err)
        errno = err;
    int saved = errno;
    free(sets);
    if (fd >= 0)
        close(fd);
    errno = saved;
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
    if (!read_at(c->fd, cache.index_offset + first * (uint32_t)CATALOG_ENTRY_SIZE, cache.page,
                 n * (uint32_t)CATALOG_ENTRY_SIZE))
        return false;
    for (uint32_t k = 0; k < 2 * n; ++k)
        cache.page[k] = get32(&cache.page[k]);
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
    if (offset > INT32_MAX || lseek(c->fd, (int32_t)offset, SEEK_SET_) != (int32_t)offset)
        return false;
    int got = read(c->fd, text, want);
    if (got <= 0) {
        text[0] = '\0';
        return false;
    }
    text[got] = '\0';
    return memchr(text, 0, (size_t)got) != nullptr;
}

void close_at_exit() { set_catalog_name(nullptr); }

} // namespace

nl_catd catopen(const char *name, int from_locale)
{
    char found[NLSPATH_MAX];
    const char *path = name;
    if (!name[strcspn(name, "/:\\")]) {
        const char *templ = getenv("NLSPATH");
        if (!templ)
            templ = rootdir_path("/etc/nls/locale/%L/%N.cat");
        const char *locale = from_locale ? setlocale(LC_MESSAGES, nullptr) : getenv("LANG");
        if (!nlspath_search(templ, name, locale, file_exists, nullptr, found)) {
            errno = W_FILE_NOT_FOUND;
            return nullptr;
        }
        path = found;
    }

    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return nullptr;
    if (fd < 10) {
        int high = fcntl(fd, F_DUPFD, 10);
        int saved = errno;
        close(fd);
        errno = saved;
        if (high < 0)
            return nullptr;
        fd = high;
    }
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) < 0)
        return fail_open(fd, nullptr, 0);

    unsigned char header[CATALOG_MAGIC_SIZE];
    if (read(fd, header, sizeof header) != (int)sizeof header ||
        memcmp(header, CATALOG_MAGIC, CATALOG_MAGIC_SIZE))
        return fail_open(fd, nullptr, INVALID_DATA);

    int32_t at = lseek(fd, -(int32_t)CATALOG_TRAILER_SIZE, SEEK_END_);
    unsigned char trailer[CATALOG_TRAILER_SIZE];
    if (at < (int32_t)CATALOG_MAGIC_SIZE)
        return fail_open(fd, nullptr, INVALID_DATA);
    if (read(fd, trailer, sizeof trailer) != (int)sizeof trailer)
        return fail_open(fd, nullptr, INVALID_DATA);
    uint32_t s = get32(trailer + 4);
    uint32_t end = (uint32_t)at;
    if (s < CATALOG_MAGIC_SIZE || s > end || (end - s) % CATALOG_ENTRY_SIZE ||
        (end - s) / CATALOG_ENTRY_SIZE > (uint32_t)CATALOG_MAX_SETS)
        return fail_open(fd, nullptr, INVALID_DATA);

    int count = (int)((end - s) / CATALOG_ENTRY_SIZE);
    uint32_t *sets = static_cast<uint32_t *>(malloc(end - s + CATALOG_ENTRY_SIZE));
    if (!sets)
        return fail_open(fd, nullptr, W_NOT_ENOUGH_MEMORY);
    if (count && !read_at(fd, s, sets, end - s))
        return fail_open(fd, sets, INVALID_DATA);
    for (int k = 0; k < 2 * count; ++k)
        sets[k] = get32(&sets[k]);
    if (!sets_are_sound(sets, count, s))
        return fail_open(fd, sets, INVALID_DATA);

    nl_catd c = static_cast<nl_catd>(malloc(sizeof(Catalog)));
    if (!c)
        return fail_open(fd, sets, W_NOT_ENOUGH_MEMORY);
    c->fd = fd;
    c->set_count = (uint8_t)count;
    c->trailer[0] = get32(trailer);
    c->trailer[1] = s;
    c->sets = sets;
    return c;
}

const char *catgets(nl_catd c, int set, int number, const char *deflt)
{
    if (!c)
        return deflt;
    int saved = errno;
    const char *result = deflt;
    if (select_set(c, set)) {
        uint32_t offset = find_message(c, number);
        if (offset && read_text(c, offset))
            result = text;
    }
    errno = saved;
    return result;
}

int catclose(nl_catd c)
{
    if (!c)
        return -1;
    if (cache.catalog == c)
        cache.catalog = nullptr;
    int r = close(c->fd);
    free(c->sets);
    free(c);
    return r;
}

void set_catalog_name(const char *name)
{
    if (catalog) {
        catclose(catalog);
        catalog = nullptr;
    }
    free(catalog_name);
    catalog_name = name ? strdup(name) : nullptr;
    // A new name deserves a new attempt even in an unchanged locale.
    free(catalog_locale);
    catalog_locale = nullptr;
}

const char *msg_lookup(int number, const char *deflt, const char *)
{
    int saved = errno;
    const char *locale = setlocale(LC_MESSAGES, nullptr);
    bool same = locale && catalog_locale && !strcmp(locale, catalog_locale);
    if (!(catalog && same)) {
        if (same && catalog_name) {   // the open failed for this locale before
            errno = saved;
            return deflt;
        }
        if (catalog) {
            catclose(catalog);
            catalog = nullptr;
        }
        if (!catalog_name)
            set_catalog_name(CATALOG_DEFAULT_NAME);
        free(catalog_locale);
        catalog_locale = locale ? strdup(locale) : nullptr;
        if (catalog_name)
            catalog = catopen(catalog_name, 1);
        if (!catalog) {
            errno = saved;
            return deflt;
        }
        if (!closer_registered)
            closer_registered = atexit(close_at_exit) == 0;
    }
    const char *result = catgets(catalog, CATALOG_MESSAGE_SET, number, deflt);
    // Every looked-up text may become a format: a translation that would
    // take other arguments than its default text is not used.
    if (result != deflt && !same_conversions(result, deflt))
        result = deflt;
    errno = saved;
    return result;
}

const char *msg_string(const char *text)
{
    ScannedNumber n = scan_digits(text, 10, INT32_MAX);
    const char *p = n.end;
    if (p == text || p[0] != '#' || p[1] != '#')
        return text;
    return n.overflow ? p + 2 : msg_lookup((int)n.value, p + 2, "");
}

} // namespace norv

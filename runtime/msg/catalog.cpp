// Finding and opening catalogs, and the message lookup. The layout itself is
// read and checked by catread.cpp; anything out of place in a catalog yields
// the default text.
#include "runtime/msg/catalog.h"
#include "runtime/msg/catread.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/base/format.h"
#include "runtime/base/heap.h"
#include "runtime/msg/locale.h"
#include "runtime/msg/nlspath.h"
#include "runtime/base/number.h"
#include "runtime/base/rootdir.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

// ---- the lookup state of msg_lookup ----------------------------------------

char *catalog_name;
nl_catd catalog;
char *catalog_locale;
bool closer_registered;

// A candidate path of the search is taken when it names an existing file.
bool file_exists(const char *path, void *)
{
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The file behind a catalog, read at an offset.
int read_file(const CatalogSource &src, uint32_t offset, void *buffer, uint32_t count)
{
    if (offset > INT32_MAX || lseek(src.fd, (int32_t)offset, SEEK_SET_) != (int32_t)offset)
        return -1;
    return read(src.fd, buffer, count);
}

nl_catd fail_open(int fd)
{
    int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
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
        return fail_open(fd);

    CatalogSource src;
    src.read = read_file;
    src.fd = fd;
    int32_t size = lseek(fd, 0, SEEK_END_);
    if (size < 0) {
        errno = W_INVALID_DATA;
        return fail_open(fd);
    }
    src.size = (uint32_t)size;
    nl_catd c = catalog_load(src);
    return c ? c : fail_open(fd);
}

const char *catgets(nl_catd c, int set, int number, const char *deflt)
{
    if (!c)
        return deflt;
    int saved = errno;
    const char *found = catalog_text(c, set, number);
    errno = saved;
    return found ? found : deflt;
}

int catclose(nl_catd c)
{
    if (!c)
        return -1;
    int r = close(c->source.fd);
    catalog_release(c);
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

#include "runtime/msg/nlspath.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

// A piece of the locale text: [begin, end).
struct Span {
    const char *begin;
    const char *end;
};

// The part of `s` after the first `c` up to the first of `stops` or the end;
// empty when `c` does not occur.
Span after(const char *s, char c, const char *stops)
{
    const char *p = strchr(s, c);
    if (!p)
        return {s, s};
    ++p;
    return {p, p + strcspn(p, stops)};
}

Span language(const char *s)
{
    const char *p = strchr(s, '_');
    if (!p)
        p = strchr(s, '.');
    if (!p)
        p = s + strlen(s);
    return {s, p};
}

// Output with a hard limit: `put` refuses once the text would reach `limit`
// bytes with its terminating NUL.
struct Out {
    char *p;
    size_t used;
    bool ok;

    void put(const char *b, const char *e)
    {
        size_t n = (size_t)(e - b);
        if (!ok || used + n >= NLSPATH_MAX) {
            ok = false;
            return;
        }
        memcpy(p + used, b, n);
        used += n;
    }
    void put(const char *s) { put(s, s + strlen(s)); }
    void put(char c) { put(&c, &c + 1); }
};

} // namespace

bool nlspath_expand(const char *candidate, size_t length, const char *name,
                    const char *locale, char *out)
{
    Out o{out, 0, true};
    if (length == 0) {
        o.put(name);
    } else {
        const char *p = candidate, *end = candidate + length;
        while (p < end) {
            if (*p != '%' || p + 1 == end) {
                o.put(*p++);
                continue;
            }
            char c = p[1];
            p += 2;
            switch (c) {
            case 'N': o.put(name); break;
            case 'L': o.put(locale); break;
            case 'l': { Span s = language(locale); o.put(s.begin, s.end); break; }
            case 't': { Span s = after(locale, '_', "."); o.put(s.begin, s.end); break; }
            case 'c': { Span s = after(locale, '.', ""); o.put(s.begin, s.end); break; }
            case 'm': { Span s = after(locale, '@', ""); o.put(s.begin, s.end); break; }
            case '%': o.put('%'); break;
            default: o.put('%'); o.put(c); break;
            }
        }
    }
    if (!o.ok)
        return false;
    out[o.used] = '\0';
    return true;
}

bool nlspath_search(const char *templ, const char *name, const char *locale,
                    bool (*exists)(const char *path, void *context), void *context,
                    char *out)
{
    if (!locale || !templ)
        return false;
    const char *p = templ;
    for (;;) {
        size_t n = strcspn(p, ";");
        if (!nlspath_expand(p, n, name, locale, out))
            return false;
        if (exists(out, context))
            return true;
        if (p[n] == '\0')
            return false;
        p += n + 1;
    }
}

} // namespace norv

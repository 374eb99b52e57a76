#include "runtime/base/format.h"
#include "runtime/base/errno.h"
#include "runtime/base/number.h"

// The conversions and padding follow the runtime's own printf rules, which
// differ from the C library's in a few places: the precision of a number
// counts its sign or "0x" prefix, zero padding survives "-", a negative
// width from "*" means no padding, and e, f and g print "NO FLOATS".
// Widths and precisions saturate at 2147483647; sizes and the count are
// worked out in 64 bits, and a count that does not fit an int makes the
// result -1 with errno -4 (argument too large).
//
// This is the inner loop of `cmp -l`, so literal runs and digit strings
// are copied into the sink's window in blocks, and only what does not fit
// (or a line feed, for streams) goes through the sink's `more`.

namespace norv {

namespace {

// Small copies are cheaper inline than as a library call.
inline void copy_bytes(char *dst, const char *src, size_t n)
{
    if (n <= 16) {
        while (n--)
            *dst++ = *src++;
    } else {
        __builtin_memcpy(dst, src, n);
    }
}

class Output {
public:
    explicit Output(FormatSink &sink) : s_(sink) {}

    uint64_t count() const { return count_; }

    // Bytes that hold no line feed (digits, prefixes, padding).
    void plain(const char *p, size_t n)
    {
        count_ += n;
        if (n <= size_t(s_.end - s_.ptr)) {
            copy_bytes(s_.ptr, p, n);
            s_.ptr += n;
        } else {
            s_.more(s_, p, n);
        }
    }

    // Bytes that may hold line feeds (the text of %s and %c).
    void text(const char *p, size_t n)
    {
        if (n && s_.stop_at_lf && __builtin_memchr(p, '\n', n)) {
            count_ += n;
            s_.more(s_, p, n);
        } else {
            plain(p, n);
        }
    }

    void line_feed()
    {
        ++count_;
        if (!s_.stop_at_lf && s_.ptr < s_.end)
            *s_.ptr++ = '\n';
        else
            s_.more(s_, "\n", 1);
    }

    void fill(char c, int64_t n)
    {
        static const char spaces[] = "                                ";
        static const char zeros[] = "00000000000000000000000000000000";
        const char *block = c == '0' ? zeros : spaces;
        const int64_t chunk = sizeof spaces - 1;
        for (; n > chunk; n -= chunk)
            plain(block, chunk);
        if (n > 0)
            plain(block, size_t(n));
    }

private:
    FormatSink &s_;
    uint64_t count_ = 0;
};

// Writes the digits of `v` backwards ending at `end`; returns the first.
template <class U> char *digits(U v, unsigned base, bool upper, char *end)
{
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char *p = end;
    switch (base) {
    case 10:
        do {
            *--p = char('0' + v % 10);
            v /= 10;
        } while (v);
        break;
    case 8:
        do {
            *--p = char('0' + (v & 7));
            v >>= 3;
        } while (v);
        break;
    default:
        do {
            *--p = set[v & 15];
            v >>= 4;
        } while (v);
        break;
    }
    return p;
}

// Lays out a number: spaces, prefix, zeros, digits (spaces after when
// left-justified). The precision counts the prefix.
void put_number(Output &out, const Conversion &sp, const char *prefix, int pre, const char *dig,
                int ndig)
{
    int64_t width = sp.width == NOT_GIVEN ? ndig : sp.width;
    int64_t precision = sp.precision;
    if (precision == NOT_GIVEN)
        precision = sp.zero ? width : 0;
    int64_t body = pre + ndig;
    int64_t spaces = width - (precision > body ? precision : body);
    if (!sp.left)
        out.fill(' ', spaces);
    out.plain(prefix, size_t(pre));
    out.fill('0', precision - body);
    out.plain(dig, size_t(ndig));
    if (sp.left)
        out.fill(' ', spaces);
}

void put_text(Output &out, const Conversion &sp, const char *p, size_t len)
{
    int64_t fill = sp.width == NOT_GIVEN || uint64_t(sp.width) <= len ? 0 : sp.width - int64_t(len);
    if (!sp.left)
        out.fill(sp.zero ? '0' : ' ', fill);
    out.text(p, len);
    if (sp.left)
        out.fill(' ', fill);
}

size_t bounded_length(const char *s, int64_t limit)
{
    if (limit == NOT_GIVEN)
        return __builtin_strlen(s);
    size_t n = 0;
    while (n < uint64_t(limit) && s[n])
        ++n;
    return n;
}

ArgKind kind_of(char conversion)
{
    switch (conversion) {
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X': case 'c': case 'C':
        return ArgKind::Int;
    case 'p': return ArgKind::Pointer;
    case 's': case 'S': return ArgKind::String;
    case 'n': return ArgKind::Count;
    case 'e': case 'E': case 'f': case 'g': case 'G': return ArgKind::NoFloat;
    default: return ArgKind::Literal;  // printed as it is
    }
}

// The reader behind read_conversion, inline in the formatter's loop (which
// goes by the conversion itself, not its kind).
[[gnu::always_inline]] inline const char *read_directive(const char *p, Conversion &sp)
{
    bool after_dot = false;
    for (;;) {
        char c = *p;
        if (c >= '0' && c <= '9') {
            // A width, or after "." the precision; a leading "0" of the
            // width is the zero-pad flag.
            if (c == '0' && !after_dot)
                sp.zero = true;
            ScannedNumber n = scan_digits(p, 10, INT32_MAX);
            p = n.end;
            if (after_dot)
                sp.precision = int64_t(n.value), sp.precision_star = -1;
            else
                sp.width = int64_t(n.value), sp.width_star = -1;
            continue;
        }
        switch (c) {
        case '\0': return p;
        case '-': sp.left = true; break;
        case '+': sp.plus = true; break;
        case ' ': sp.space = true; break;
        case '#': sp.alt = true; break;
        case 'l': case 'L': case 'h': sp.length = c; break;
        case '.':
            after_dot = true;
            sp.precision = 0;
            sp.precision_star = -1;
            break;
        case '*':
            (after_dot ? sp.precision_star : sp.width_star) = sp.stars++;
            break;
        default:
            sp.conversion = c;
            return p + 1;
        }
        ++p;
    }
}

// The characters produced as the result: -1 with errno -4 when they do
// not fit an int.
int result(uint64_t count)
{
    if (count > uint64_t(INT32_MAX)) {
        errno = E_2BIG;
        return -1;
    }
    return int(count);
}

} // namespace

int format_to(FormatSink &sink, const char *f, va_list args)
{
    Output out(sink);
    char buf[24];
    char *const buf_end = buf + sizeof buf;

    for (;;) {
        // Literal run up to the next "%", NUL or (for streams) line feed.
        const char *run = f;
        if (sink.stop_at_lf) {
            while (*f && *f != '%' && *f != '\n')
                ++f;
        } else {
            while (*f && *f != '%')
                ++f;
        }
        if (f != run)
            out.plain(run, size_t(f - run));
        if (!*f)
            break;
        if (*f++ == '\n') {
            out.line_feed();
            continue;
        }

        // After "%". The bare "%d" goes straight out.
        if (*f == 'd') {
            ++f;
            int v = va_arg(args, int);
            unsigned mag = v < 0 ? 0u - unsigned(v) : unsigned(v);
            char *p = digits(mag, 10, false, buf_end);
            if (v < 0)
                *--p = '-';
            out.plain(p, size_t(buf_end - p));
            continue;
        }

        Conversion sp;
        f = read_directive(f, sp);
        if (!sp.conversion)
            break;  // the format ends inside a conversion
        for (int i = 0; i < sp.stars; ++i) {
            int v = va_arg(args, int);
            if (i == sp.width_star)
                sp.width = v < 0 ? NOT_GIVEN : v;
            if (i == sp.precision_star)
                sp.precision = v < 0 ? NOT_GIVEN : v;
        }
        switch (char c = sp.conversion) {
        case 'd': case 'i': {
            int v = va_arg(args, int);
            unsigned mag = v < 0 ? 0u - unsigned(v) : unsigned(v);
            const char *sign = v < 0 ? "-" : v == 0 ? "" : sp.space ? " " : sp.plus ? "+" : "";
            char *p = digits(mag, 10, false, buf_end);
            put_number(out, sp, sign, sign[0] != 0, p, int(buf_end - p));
            break;
        }
        case 'u': {
            char *p = digits(va_arg(args, unsigned), 10, false, buf_end);
            put_number(out, sp, "", 0, p, int(buf_end - p));
            break;
        }
        case 'o': {
            unsigned v = va_arg(args, unsigned);
            char *p = digits(v, 8, false, buf_end);
            if (sp.alt && v) {
                *--p = '0';
                if (sp.precision != NOT_GIVEN)
                    sp.precision += 1;
            }
            put_number(out, sp, "", 0, p, int(buf_end - p));
            break;
        }
        case 'x': case 'X': case 'p': {
            // %p takes a whole pointer and shows all of it.
            uintptr_t v = c == 'p' ? uintptr_t(va_arg(args, void *))
                                   : uintptr_t(va_arg(args, unsigned));
            char *p = digits(v, 16, c == 'X', buf_end);
            int pre = 0;
            if (sp.alt && v) {
                pre = 2;
                if (sp.precision != NOT_GIVEN)
                    sp.precision += 2;
            }
            put_number(out, sp, c == 'X' ? "0X" : "0x", pre, p, int(buf_end - p));
            break;
        }
        case 'c': case 'C': {
            char ch = char(va_arg(args, int));
            put_text(out, sp, &ch, 1);
            break;
        }
        case 's': case 'S': {
            const char *s = va_arg(args, const char *);
            if (!s)
                s = "(null)";
            put_text(out, sp, s, bounded_length(s, sp.precision));
            break;
        }
        case 'n': {
            int *where = va_arg(args, int *);
            if (where)
                *where = out.count() > uint64_t(INT32_MAX) ? INT32_MAX : int(out.count());
            break;
        }
        case 'e': case 'E': case 'f': case 'g': case 'G':
            out.plain("NO FLOATS", 9);  // no argument is taken
            break;
        case '\n':
            out.line_feed();
            break;
        default:  // "%%" and any other character print themselves
            out.plain(&c, 1);
            break;
        }
    }
    return result(out.count());
}

// ---- string sinks -----------------------------------------------------------

namespace {

// Keeps what fits in the window and drops the rest.
void keep_what_fits(FormatSink &sink, const char *text, size_t n)
{
    size_t room = size_t(sink.end - sink.ptr);
    if (n > room)
        n = room;
    __builtin_memcpy(sink.ptr, text, n);
    sink.ptr += n;
}

FormatSink string_sink(char *buffer, size_t room)
{
    FormatSink sink;
    sink.ptr = buffer;
    sink.end = buffer + room;
    sink.more = keep_what_fits;
    return sink;
}

} // namespace

int vformat_bounded(char *buffer, size_t size, const char *format, va_list args)
{
    if (size == 0) {
        char none;
        FormatSink sink = string_sink(&none, 0);
        return format_to(sink, format, args);
    }
    FormatSink sink = string_sink(buffer, size - 1);
    int n = format_to(sink, format, args);
    *sink.ptr = 0;
    return n;
}

int format_bounded(char *buffer, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vformat_bounded(buffer, size, format, args);
    va_end(args);
    return n;
}

int vsprintf(char *buffer, const char *format, va_list args)
{
    // A string stream of 2147483647 bytes, kept inside the address space.
    uintptr_t room = UINTPTR_MAX - uintptr_t(buffer) - 1;
    if (room > 0x7FFFFFFF)
        room = 0x7FFFFFFF;
    FormatSink sink = string_sink(buffer, size_t(room));
    int n = format_to(sink, format, args);
    *sink.ptr = 0;
    return n;
}

int sprintf(char *buffer, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = vsprintf(buffer, format, args);
    va_end(args);
    return n;
}

// ---- reading formats --------------------------------------------------------


const char *read_conversion(const char *p, Conversion &sp)
{
    sp = Conversion();
    p = read_directive(p, sp);
    sp.kind = kind_of(sp.conversion);
    return p;
}

bool next_format_token(const char *&p, FormatToken &t)
{
    while (*p && *p != '%')
        ++p;
    if (!*p)
        return false;
    t.begin = p;
    p = t.end = read_conversion(p + 1, t.conv);
    return true;
}

namespace {

// The argument kinds a format takes, one at a time; Literal at the end.
class ArgWalker {
public:
    explicit ArgWalker(const char *format) : p_(format) {}
    ArgKind next()
    {
        for (;;) {
            if (stars_) {
                --stars_;
                return ArgKind::Int;
            }
            if (pending_ != ArgKind::Literal) {
                ArgKind k = pending_;
                pending_ = ArgKind::Literal;
                return k;
            }
            FormatToken t;
            if (!next_format_token(p_, t))
                return ArgKind::Literal;
            stars_ = t.conv.stars;
            pending_ = t.conv.kind;
        }
    }

private:
    const char *p_;
    int stars_ = 0;
    ArgKind pending_ = ArgKind::Literal;
};

} // namespace

bool same_conversions(const char *text, const char *reference)
{
    ArgWalker a(text), b(reference);
    for (;;) {
        ArgKind k = a.next();
        if (k != b.next())
            return false;
        if (k == ArgKind::Literal)
            return true;
    }
}

} // namespace norv

// Reading one bracket expression into the set of its members.
#include "runtime/match/bracket.h"
#include "runtime/base/ctype.h"

namespace norv {

namespace {

// One member as written: a character (form 0), a collating symbol ('.'),
// an equivalence class ('=') or a character class (':', value its number).
struct Element {
    char form;
    int value;
    int error;
};

struct Reader {
    const char *p, *limit;
    const BracketSyntax &syntax;
    Bracket out;

    void fail(int error)
    {
        if (!out.error)
            out.error = error;
    }
    // A name or string never holds the character 0, so it is never a member.
    void add(unsigned c)
    {
        if (c != 0)
            out.members.add((unsigned char)c);
    }
    void add_list(const uint16_t *list, int n)
    {
        for (int i = 0; i < n; ++i)
            add(list[i]);
    }
    bool range_follows() const { return p + 1 < limit && p[0] == '-' && p[1] != ']'; }
};

// The member named by the text between "[x" and "x]".
Element named(const Reader &r, char form, const char *text, size_t length)
{
    if (form == ':') {
        if (length == 0)
            return {form, 0, BRACKET_COLLATE};
        int number = class_number(text, length);
        return {form, number, number ? BRACKET_OK : BRACKET_CTYPE};
    }
    if (form == '=' && r.syntax.symbol_equivalents && length >= 4 && text[0] == '[' &&
        text[1] == '.' && text[length - 2] == '.' && text[length - 1] == ']') {
        text += 2;
        length -= 4;
    }
    unsigned v = collate_symbol(text, length);
    if (v == COLLATE_INVALID)
        return {form, 0, BRACKET_COLLATE};
    return {form, int(v), BRACKET_OK};
}

// The member at r.p; r.p moves past it.
Element element(Reader &r)
{
    char form = r.p + 1 < r.limit && r.p[0] == '[' ? r.p[1] : 0;
    if (form == ':' || form == '=' || form == '.') {
        const char *text = r.p + 2, *t = text;
        while (t + 1 < r.limit && !(t[0] == form && t[1] == ']'))
            ++t;
        if (t + 1 < r.limit) {
            r.p = t + 2;
            return named(r, form, text, size_t(t - text));
        }
        if (r.syntax.names_must_close) {
            ++r.p;
            return {form, '[', BRACKET_UNCLOSED};
        }
    }
    return {0, (unsigned char)*r.p++, BRACKET_OK};
}

bool is_class(const Element &e) { return e.form == ':' || e.form == '='; }

// Adds a member that is not part of a range.
void add_single(Reader &r, const Element &e)
{
    const uint16_t *list;
    if (e.error) {
        r.fail(e.error);
    } else if (e.form == ':') {
        for (int c = 0; c < 256; ++c)
            if (char_in_class(c, e.value))
                r.add(unsigned(c));
    } else if (e.form == '=') {
        int n = collate_equivalents(e.value, &list);
        if (n < 0)
            r.fail(BRACKET_COLLATE);
        else
            r.add_list(list, n);
    } else {
        r.add(unsigned(e.value));
    }
}

// The ranges that start at `start`, one or (chain_ranges) more; r.p is at
// the first "-".
void add_ranges(Reader &r, const Element &start)
{
    r.fail(start.error);
    if (is_class(start))
        r.fail(BRACKET_RANGE);
    int from = start.value;
    do {
        ++r.p;
        Element end = element(r);
        r.fail(is_class(end) ? BRACKET_RANGE : end.error);
        const uint16_t *list;
        int n = r.out.error ? 0 : collate_range(from, end.value, &list);
        if (n <= 0)
            r.fail(BRACKET_RANGE);
        else
            r.add_list(list, n);
        from = end.value;
    } while (r.syntax.chain_ranges && r.range_follows());
}

} // namespace

Bracket read_bracket(const char *p, const char *limit, const BracketSyntax &syntax)
{
    Reader r{p, limit, syntax, {}};
    r.out.complement = r.p < limit && *r.p == syntax.complement;
    if (r.out.complement)
        ++r.p;
    for (bool first = true;; first = false) {
        if (r.p >= limit) {
            r.fail(BRACKET_UNCLOSED);
            return r.out;
        }
        if (*r.p == ']' && !first)
            break;
        Element e = element(r);
        if (r.range_follows())
            add_ranges(r, e);
        else
            add_single(r, e);
    }
    r.out.end = r.p + 1;
    return r.out;
}

} // namespace norv

// Bracket expressions of regular expressions: single characters, ranges in
// collation order (a range end may start another range), collating symbols
// "[.x.]", equivalence classes "[=x=]" and character classes "[:name:]",
// all through the character services of the built-in locale.
#include "runtime/match/regex_node.h"
#include "runtime/base/ctype.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

struct Bracket {
    const char *p;
    bool icase;
    int error;
    uint8_t *set;

    void fail(int code)
    {
        if (!error)
            error = code;
    }
    void add(unsigned c)
    {
        set[c >> 3] |= uint8_t(1u << (c & 7));
        if (icase && isalpha(int(c))) {
            unsigned o = (unsigned)case_partner(int(c));
            set[o >> 3] |= uint8_t(1u << (o & 7));
        }
    }
    void add_list(const uint16_t *list, int n)
    {
        for (int i = 0; i < n; ++i)
            if (list[i] != 0)  // the terminator is never a member
                add(list[i]);
    }
};

// The text between "[x" and "x]" for x one of ":", "=", "."; b.p is at the
// "[". False (error 7) when the closing pair is missing.
bool bracket_name(Bracket &b, const char **text, size_t *length)
{
    char x = b.p[1];
    const char *from = b.p + 2;
    const char *q = from;
    while (*q && !(q[0] == x && q[1] == ']'))
        ++q;
    if (!*q) {
        b.fail(REG_EBRACK);
        return false;
    }
    *text = from;
    *length = size_t(q - from);
    b.p = q + 2;
    return true;
}

// A collating symbol's value; error 2 unless it is exactly one character.
int symbol_value(Bracket &b, const char *text, size_t length)
{
    unsigned v = collate_symbol(text, length);
    if (length == 0 || v == COLLATE_INVALID) {
        b.fail(REG_ECOLLATE);
        return -1;
    }
    return int(v);
}

void add_class(Bracket &b, const char *text, size_t length)
{
    if (length == 0) {
        b.fail(REG_ECOLLATE);
        return;
    }
    char name[16];
    const uint16_t *list;
    int n = -1;
    if (length < sizeof name) {
        memcpy(name, text, length);
        name[length] = '\0';
        n = class_members(name, &list);
    }
    if (n < 0)
        b.fail(REG_ECTYPE);
    else
        b.add_list(list, n);
}

void add_equivalents(Bracket &b, const char *text, size_t length)
{
    // The character may itself be written as a collating symbol.
    if (length >= 4 && text[0] == '[' && text[1] == '.' && text[length - 2] == '.'
        && text[length - 1] == ']') {
        text += 2;
        length -= 4;
    }
    int v = symbol_value(b, text, length);
    const uint16_t *list;
    int n = v < 0 ? -1 : collate_equivalents(v, &list);
    if (n < 0)
        b.fail(REG_ECOLLATE);
    else
        b.add_list(list, n);
}

// One member at b.p. A character or collating symbol is returned in *value
// (not yet added): true. A class or equivalence class is added at once:
// false.
bool element(Bracket &b, int *value)
{
    const char *text;
    size_t length;
    char kind = b.p[0] == '[' ? b.p[1] : 0;
    if (kind == ':' || kind == '=') {
        if (bracket_name(b, &text, &length))
            (kind == ':' ? add_class : add_equivalents)(b, text, length);
        return false;
    }
    if (kind == '.') {
        if (bracket_name(b, &text, &length))
            *value = symbol_value(b, text, length);
        return true;
    }
    *value = (unsigned char)*b.p++;
    return true;
}

bool range_follows(const Bracket &b) { return b.p[0] == '-' && b.p[1] && b.p[1] != ']'; }

} // namespace

int parse_bracket(const char **cursor, bool icase, uint8_t set[32], bool *complement)
{
    Bracket b{*cursor, icase, 0, set};
    memset(set, 0, 32);
    *complement = *b.p == '^';
    if (*complement)
        ++b.p;
    for (bool first = true;; first = false) {
        if (!*b.p)
            return REG_EBRACK;
        if (*b.p == ']' && !first) {
            ++b.p;
            break;
        }
        int start = 0;
        bool single;
        if (first && (*b.p == ']' || *b.p == '-'))  // literal members here
            single = true, start = (unsigned char)*b.p++;
        else
            single = element(b, &start);
        if (b.error)
            return b.error;
        if (!range_follows(b)) {
            if (single)
                b.add(unsigned(start));
            continue;
        }
        if (!single)  // a class cannot start a range
            return REG_ERANGE;
        while (range_follows(b)) {
            ++b.p;
            if (b.p[0] == '[' && (b.p[1] == ':' || b.p[1] == '='))
                return REG_ERANGE;
            int end = 0;
            element(b, &end);
            if (b.error)
                return b.error;
            const uint16_t *list;
            int n = collate_range(start, end, &list);
            if (n <= 0)
                return REG_ERANGE;
            b.add_list(list, n);
            start = end;
        }
    }
    *cursor = b.p;
    return 0;
}

} // namespace norv

// The mode parser. A symbolic mode is a list of clauses separated by ",";
// each clause is a run of who letters followed by one or more operations
// (an operator and a permission list, as in u+r-w). Every operation gets a
// record of its own; an "X" goes into a record of its own too, applied only
// when the starting mode is executable or a directory, and the letters after
// it into a further record. The records after the first of one "="
// operation add their bits: the first record has already cleared the
// clause's bits, and clearing again would drop what it set (=rX keeps r).
#include "mode.h"

#include "runtime/base/string.h"

namespace norv {

namespace {

constexpr uint32_t PERM_READ = 0444;
constexpr uint32_t PERM_WRITE = 0222;
constexpr uint32_t PERM_EXEC = 0111;

// Appends records to the caller's array without ever passing its end.
struct ClauseWriter {
    ModeClause *clauses;
    size_t capacity;
    size_t count = 0;

    ModeClause *add(uint32_t who, uint32_t clear, uint32_t perm, char op, char source)
    {
        if (count == capacity)
            return nullptr;
        clauses[count] = ModeClause{who, clear, perm, op, source};
        return &clauses[count++];
    }
};

uint32_t who_letter(char c)
{
    switch (c) {
    case 'u': return WHO_USER;
    case 'g': return WHO_GROUP;
    case 'o': return WHO_OTHER;
    case 'a': return MODE_ALL;
    default: return 0;
    }
}

// The permission bits of a letter other than X, u, g and o; 0 for a
// character that ends the list.
uint32_t permission_letter(char c, bool named_who)
{
    switch (c) {
    case 'r': return PERM_READ;
    case 'w': return PERM_WRITE;
    case 'x': return PERM_EXEC;
    // Without who letters only the group position (system) is meant.
    case 's': return named_who ? S_SYSTEM | S_HIDDEN : S_SYSTEM;
    case 'h': return S_HIDDEN;
    case 'a': return S_ARCHIVE;
    case 't': return S_TEMPORARY;
    case 'c': return S_COMPRESSED;
    default: return 0;
    }
}

ModeError parse_octal(const char *p, ClauseWriter &out)
{
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '7'; ++p)
        value = value * 8 + (uint32_t)(*p - '0');  // any length; wraps like the word
    if (*p)
        return ModeError::Octal;
    return out.add(MODE_ALL, MODE_ALL, value, '=', 0) ? ModeError::None : ModeError::TooLong;
}

// One operation: the operator at *p and its permission list.
ModeError parse_operation(const char *&p, uint32_t who, uint32_t clear, bool named_who,
                          ClauseWriter &out)
{
    char op = *p;
    if (op != '+' && op != '-' && op != '=')
        return ModeError::Operator;
    ++p;
    char more_op = op == '=' ? '+' : op;
    ModeClause *record = out.add(who, clear, 0, op, 0);
    if (!record)
        return ModeError::TooLong;
    for (;;) {
        char c = *p;
        if (c == 'X') {
            if (!out.add(who, clear, PERM_EXEC, more_op, 'X'))
                return ModeError::TooLong;
            record = nullptr;  // a letter after it opens a further record
            ++p;
            continue;
        }
        uint32_t bits = permission_letter(c, named_who);
        bool copy = c == 'u' || c == 'g' || c == 'o';
        if (!bits && !copy)
            return ModeError::None;
        if (!record && !(record = out.add(who, clear, 0, more_op, 0)))
            return ModeError::TooLong;
        ++p;
        if (copy) {
            record->source = c;  // ends the list
            return ModeError::None;
        }
        record->perm |= bits;
    }
}

} // namespace

size_t mode_clauses_needed(const char *text) { return strlen(text) + 1; }

ModeError parse_mode(const char *text, uint32_t cmask, ModeClause *clauses, size_t capacity,
                     size_t *count)
{
    ClauseWriter out{clauses, capacity};
    *count = 0;
    const char *p = text;
    ModeError error = ModeError::None;
    if (*p >= '0' && *p <= '7') {
        error = parse_octal(p, out);
    } else {
        for (;;) {
            uint32_t who = 0;
            for (uint32_t bits; (bits = who_letter(*p)) != 0; ++p)
                who |= bits;
            bool named_who = who != 0;
            uint32_t clear = named_who ? who : MODE_ALL;
            if (!named_who)
                who = ~cmask & MODE_ALL;
            do
                error = parse_operation(p, who, clear, named_who, out);
            while (error == ModeError::None && *p && *p != ',');
            if (error != ModeError::None || !*p)
                break;
            ++p;  // ","
        }
    }
    if (error == ModeError::None)
        *count = out.count;
    return error;
}

uint32_t apply_mode(const ModeClause *clauses, size_t count, uint32_t start)
{
    uint32_t m = start;
    for (size_t i = 0; i < count; ++i) {
        const ModeClause &c = clauses[i];
        uint32_t b = c.perm;
        if (c.source == 'X') {
            if (!(start & PERM_EXEC) && !s_isdir(start))
                continue;
        } else if (c.source) {
            // The class's read, write and execute bits spread over all three.
            unsigned shift = c.source == 'u' ? 6 : c.source == 'g' ? 3 : 0;
            uint32_t cls = (m >> shift) & 7;
            b = ((cls & 4) ? PERM_READ : 0) | ((cls & 2) ? PERM_WRITE : 0) |
                ((cls & 1) ? PERM_EXEC : 0);
        }
        b &= c.who;
        switch (c.op) {
        case '+': m |= b; break;
        case '-': m &= ~b; break;
        default: m = (m & ~c.clear) | b; break;
        }
    }
    return m;
}

} // namespace norv

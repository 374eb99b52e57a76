// The compiler: a recursive descent over the pattern (alternation, sequence,
// atom, group) that links nodes as it goes. Every piece is a fragment, a
// first node and a last node whose next pointer the caller links on.
//
// A group compiles to save, restore, open, a save/restore/clear triple for
// every group nested inside it (so that each pass through the group starts
// with them unset), the body and close. A repeated atom becomes
//   repeat -> continue -> test -> body(atom) -> exit, atom end -> continue.
// Adjacent plain characters that carry no repetition merge into strings.
//
// Any error abandons the compilation at once; the caller releases every
// block. Groups may nest REGEX_MAX_DEPTH deep (a deeper group gives
// REG_ESPACE); each level costs the recursion about 600 bytes of stack, so
// the deepest pattern needs about 150 KB.
#include "runtime/match/regex_node.h"
#include "runtime/base/ctype.h"
#include "runtime/base/heap.h"
#include "runtime/base/number.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

RegexAllocator allocate = malloc;

struct Fragment {
    RegexNode *first;
    RegexNode *last;
};

enum AtomKind { ATOM_CHAR, ATOM_ANCHOR, ATOM_OTHER };

struct Atom {
    Fragment frag;
    AtomKind kind;
    int group;  // the group number when the atom is a group, else 0
};

struct Compiler {
    const char *pattern;
    const char *p;
    bool extended, icase, newline;
    RegexBlock *blocks;
    RegexBlock *tail;
    int used;          // nodes taken from the tail block
    int groups;        // groups numbered so far
    int depth;         // groups open now
    bool closed[10];   // groups 1-9 whose closing has been read
    bool star_literal; // a basic "*" here is a literal
    int error;
    RegexNode scratch; // handed out once memory has run out, never linked
};

void fail(Compiler &c, int code)
{
    if (!c.error)
        c.error = code;
}

RegexNode *node(Compiler &c, RegexKind kind, int value = 0)
{
    if (c.error)
        return &c.scratch;
    if (!c.tail || c.used == REGEX_BLOCK_NODES) {
        auto *b = static_cast<RegexBlock *>(allocate(sizeof(RegexBlock)));
        if (!b) {
            fail(c, REG_ESPACE);
            return &c.scratch;
        }
        memset(b, 0, sizeof *b);  // the unused nodes read as end nodes
        if (c.tail)
            c.tail->link = b;
        else
            c.blocks = b;
        c.tail = b;
        c.used = 0;
    }
    RegexNode *n = &c.tail->nodes[c.used++];
    n->kind = kind;
    n->value = value;
    return n;
}

Fragment single(RegexNode *n) { return {n, n}; }

// Links b behind a (either may be empty).
Fragment join(Fragment a, Fragment b)
{
    if (!a.first)
        return b;
    if (b.first)
        a.last->next = b.first;
    return {a.first, b.last ? b.last : a.last};
}

// save, restore, then `third` for group g.
Fragment group_triple(Compiler &c, int g, RegexKind third)
{
    RegexNode *save = node(c, RX_SAVE, g);
    RegexNode *restore = node(c, RX_RESTORE, g);
    RegexNode *last = node(c, third, g);
    save->next = restore;
    restore->next = last;
    return {save, last};
}

bool at_end(const Compiler &c) { return *c.p == '\0'; }

// c.p is just past the "[".
Fragment bracket(Compiler &c)
{
    uint8_t map[32];
    bool complement;
    int error = parse_bracket(&c.p, c.icase, map, &complement);
    if (error) {
        fail(c, error);
        return {};
    }
    RegexNode *n = node(c, RX_NOTHING);
    if (c.error)
        return {};
    auto *set = static_cast<uint8_t *>(allocate(sizeof map));
    if (!set) {
        fail(c, REG_ESPACE);
        return {};
    }
    memcpy(set, map, sizeof map);
    n->set = set;
    n->kind = !complement ? RX_SET : c.newline ? RX_NSET_NL : RX_NSET;
    return single(n);
}

// ---- intervals and repetition ------------------------------------------------

// A decimal bound, capped at 256 while its digits are read so that no number
// of digits can wrap it into range (256 is out of range itself).
int bound(Compiler &c)
{
    if (at_end(c)) {
        fail(c, REG_EBRACE);
        return 0;
    }
    if (!isdigit((unsigned char)*c.p)) {
        fail(c, REG_BADBR);
        return 0;
    }
    ScannedNumber n = scan_digits(c.p, 10, 256);
    c.p = n.end;
    return int(n.value);
}

// c.p is just past the opening brace.
void interval(Compiler &c, int *min, int *max, bool *unbounded)
{
    *min = bound(c);
    *max = *min;
    *unbounded = false;
    if (c.error)
        return;
    if (*c.p == ',') {
        ++c.p;
        if (isdigit((unsigned char)*c.p))
            *max = bound(c);
        else
            *unbounded = true, *max = 255;
    }
    if (at_end(c) || (c.p[0] == '\\' && !c.p[1])) {
        fail(c, REG_EBRACE);
        return;
    }
    if (c.p[0] == '}')
        c.p += 1;
    else if (c.p[0] == '\\' && c.p[1] == '}')
        c.p += 2;
    else
        fail(c, REG_BADBR);
    if (*min > 255 || *max > 255 || *max < *min)
        fail(c, REG_BADBR);
}

// Reads a repetition operator at c.p, if there is one.
bool repetition(Compiler &c, int *min, int *max, bool *unbounded)
{
    const char *p = c.p;
    char op = 0;
    if (*p == '*')
        op = '*', c.p += 1;
    else if (c.extended && (*p == '+' || *p == '?' || *p == '{'))
        op = *p, c.p += 1;
    else if (!c.extended && p[0] == '\\' && (p[1] == '+' || p[1] == '?' || p[1] == '{'))
        op = p[1], c.p += 2;
    if (!op)
        return false;
    *unbounded = op == '*' || op == '+';
    *min = op == '+' ? 1 : 0;
    *max = op == '?' ? 1 : 255;
    if (op == '{')
        interval(c, min, max, unbounded);
    return true;
}

Fragment repeat(Compiler &c, const Atom &atom, int min, int max, bool unbounded)
{
    RegexNode *entry = node(c, RX_REPEAT);
    RegexNode *cont = node(c, RX_CONTINUE);
    RegexNode *test = node(c, RX_TEST);
    RegexNode *body = node(c, RX_BODY);
    if (c.error)
        return {};
    entry->next = cont;
    cont->next = test;
    test->next = body;
    test->loop = RegexLoop{uint8_t(min), uint8_t(max), uint8_t(unbounded), 0, -1};
    body->target = atom.frag.first;
    atom.frag.last->next = cont;
    Fragment f{entry, body};
    if (atom.group)
        f = join(group_triple(c, atom.group, RX_CLEAR), f);
    return f;
}

// ---- the descent ---------------------------------------------------------------

Fragment alternation(Compiler &c);

Fragment group(Compiler &c)
{
    if (c.depth >= REGEX_MAX_DEPTH) {
        fail(c, REG_ESPACE);
        return {};
    }
    ++c.depth;
    int g = ++c.groups;
    c.star_literal = true;
    Fragment body = alternation(c);
    if (c.error)
        return {};
    if (body.first == body.last && body.first->kind == RX_NOTHING) {
        fail(c, REG_EMPTY);
        return {};
    }
    if (c.extended && *c.p == ')')
        c.p += 1;
    else if (!c.extended && c.p[0] == '\\' && c.p[1] == ')')
        c.p += 2;
    else {
        fail(c, REG_EPAREN);
        return {};
    }
    --c.depth;
    if (g <= 9)
        c.closed[g] = true;

    Fragment f = group_triple(c, g, RX_OPEN);
    for (int inner = g + 1; inner <= c.groups; ++inner)
        f = join(f, group_triple(c, inner, RX_CLEAR));
    f = join(f, body);
    return join(f, single(node(c, RX_CLOSE, g)));
}

Atom char_atom(Compiler &c, unsigned char ch)
{
    if (c.icase && isalpha(ch)) {
        RegexNode *n = node(c, RX_CHAR2);
        n->chars[0] = ch;
        n->chars[1] = (unsigned char)case_partner(ch);
        return {single(n), ATOM_OTHER, 0};
    }
    RegexNode *n = node(c, RX_CHAR);
    n->chars[0] = ch;
    return {single(n), ATOM_CHAR, 0};
}

Atom other(RegexNode *n) { return {single(n), ATOM_OTHER, 0}; }
Atom anchor(RegexNode *n) { return {single(n), ATOM_ANCHOR, 0}; }

// After a backslash (c.p at the character that follows it).
Atom escape(Compiler &c)
{
    unsigned char ch = (unsigned char)*c.p;
    if (!ch) {
        fail(c, REG_EESCAPE);
        return {};
    }
    ++c.p;
    if (ch >= '1' && ch <= '9') {
        if (!c.closed[ch - '0'])
            fail(c, REG_ESUBREG);
        return other(node(c, RX_BACKREF, ch - '0'));
    }
    if (ch == '<' || ch == '>')
        return anchor(node(c, RX_WORD, ch == '>'));
    if (!c.extended) {
        if (ch == '(') {
            int g = c.groups + 1;
            Fragment f = group(c);
            return {f, ATOM_OTHER, f.first ? g : 0};
        }
        // A repetition operator here has nothing before it; only a question
        // mark as the very first pair of the pattern is a literal.
        if (ch == '+' || ch == '{' || (ch == '?' && c.p != c.pattern + 2)) {
            fail(c, REG_BADRPT);
            return {};
        }
    }
    return char_atom(c, ch);
}

Atom atom(Compiler &c)
{
    bool star_literal = c.star_literal;
    c.star_literal = false;
    unsigned char ch = (unsigned char)*c.p++;
    switch (ch) {
    case '\\':
        return escape(c);
    case '.':
        return other(node(c, c.newline ? RX_ANY_NOT_NL : RX_ANY));
    case '[':
        return {bracket(c), ATOM_OTHER, 0};
    case '^':
        if (c.extended || c.p == c.pattern + 1) {
            c.star_literal = !c.extended;
            return anchor(node(c, c.newline ? RX_BOL_NL : RX_BOL));
        }
        break;
    case '$':
        if (c.extended || at_end(c))
            return anchor(node(c, c.newline ? RX_EOL_NL : RX_EOL));
        break;
    case '*':
        if (c.extended || !star_literal) {
            fail(c, REG_BADRPT);
            return {};
        }
        break;
    case '+':
    case '?':
    case '{':
        if (c.extended) {
            fail(c, REG_BADRPT);
            return {};
        }
        break;
    case '(':
        if (c.extended) {
            int g = c.groups + 1;
            Fragment f = group(c);
            return {f, ATOM_OTHER, f.first ? g : 0};
        }
        break;
    }
    return char_atom(c, ch);
}

// Where a sequence stops: the pattern end, a bar (extended), or the closing
// of a group (a basic closing always stops; it is an error at the top).
bool sequence_ends(const Compiler &c)
{
    if (at_end(c))
        return true;
    if (c.extended)
        return *c.p == '|' || (*c.p == ')' && c.depth > 0);
    return c.p[0] == '\\' && c.p[1] == ')';
}

Fragment sequence(Compiler &c)
{
    Fragment seq{};
    RegexNode *text = nullptr;  // the last piece while it is a growing string
    size_t text_length = 0;
    while (!sequence_ends(c)) {
        Atom a = atom(c);
        if (c.error)
            return {};
        int repeats = 0, min, max;
        bool unbounded;
        // A basic "*" right after the leading anchor is the next atom, a literal.
        while (!(a.kind == ATOM_ANCHOR && c.star_literal && *c.p == '*')
               && repetition(c, &min, &max, &unbounded)) {
            if (c.error)
                return {};
            if (repeats++ || a.kind == ATOM_ANCHOR) {
                fail(c, REG_BADRPT);
                return {};
            }
            a.frag = repeat(c, a, min, max, unbounded);
            if (c.error)
                return {};
        }
        if (a.kind == ATOM_CHAR && !repeats) {
            if (text && text_length < 255) {
                if (text->kind == RX_CHAR) {
                    auto *s = static_cast<char *>(allocate(256));
                    if (!s) {
                        fail(c, REG_ESPACE);
                        return {};
                    }
                    memset(s, 0, 256);
                    s[0] = char(text->chars[0]);
                    text->text = s;
                    text->kind = RX_STRING;
                }
                text->text[text_length++] = char(a.frag.first->chars[0]);
                a.frag.first->kind = RX_END;  // the atom's own node stays unused
                a.frag.first->value = 0;
                continue;
            }
            text = a.frag.first;
            text_length = 1;
        } else {
            text = nullptr;
        }
        seq = join(seq, a.frag);
    }
    if (!seq.first)
        seq = single(node(c, RX_NOTHING));
    return seq;
}

// One sequence, or a chain of branch nodes ending in a no-more-branches node,
// with every alternative linked to a common join.
Fragment alternation(Compiler &c)
{
    Fragment first = sequence(c);
    if (c.error || !c.extended || *c.p != '|')
        return first;
    RegexNode *join_node = node(c, RX_NOTHING);
    RegexNode *head = node(c, RX_BRANCH);
    head->target = first.first;
    first.last->next = join_node;
    RegexNode *last_branch = head;
    while (!c.error && *c.p == '|') {
        ++c.p;
        Fragment alt = sequence(c);
        if (c.error)
            break;
        RegexNode *b = node(c, RX_BRANCH);
        b->target = alt.first;
        alt.last->next = join_node;
        last_branch->next = b;
        last_branch = b;
    }
    RegexNode *none = node(c, RX_NO_BRANCH);
    none->next = join_node;
    last_branch->next = none;
    return {head, join_node};
}

// The character a match must start with, or -1: looks past the nodes that
// consume nothing.
int first_character(const RegexNode *n)
{
    while (n->kind == RX_NOTHING || n->kind == RX_WORD || n->kind == RX_OPEN
           || n->kind == RX_SAVE || n->kind == RX_RESTORE)
        n = n->next;
    if (n->kind == RX_CHAR)
        return n->chars[0];
    if (n->kind == RX_STRING)
        return (unsigned char)n->text[0];
    if (n->kind == RX_EOL)
        return 0;
    return -1;
}

void release(RegexBlock *b)
{
    while (b) {
        for (RegexNode &n : b->nodes) {
            if (n.kind == RX_SET || n.kind == RX_NSET || n.kind == RX_NSET_NL)
                free(n.set);
            else if (n.kind == RX_STRING)
                free(n.text);
        }
        RegexBlock *next = b->link;
        free(b);
        b = next;
    }
}

} // namespace

int regcomp(regex_t *preg, const char *pattern, int cflags)
{
    if (!preg)
        return REG_INVARG;
    *preg = regex_t{};
    if (!pattern)
        return REG_INVARG;

    Compiler c{};
    c.pattern = c.p = pattern;
    c.extended = cflags & REG_EXTENDED;
    c.icase = cflags & REG_ICASE;
    c.newline = cflags & REG_NEWLINE;
    c.star_literal = true;

    Fragment body = alternation(c);
    if (!c.error && !at_end(c))
        fail(c, REG_EPAREN);  // a basic closing with no group open

    RegexNode *open0 = node(c, RX_OPEN, 0);
    RegexNode *close0 = node(c, RX_CLOSE, 0);
    RegexNode *last = close0;
    if (!c.error) {
        open0->next = body.first;
        body.last->next = close0;
    }
    if (cflags & REG_WHOLE) {
        last->next = node(c, c.newline ? RX_EOL_NL : RX_EOL);
        last = last->next;
    }
    last->next = node(c, RX_END, 1);
    RegexNode *program = open0;
    if (!(cflags & REG_WHOLE) && !c.error && body.first->kind != RX_BOL) {
        program = node(c, body.first->kind == RX_BOL_NL ? RX_SEARCH_NL : RX_SEARCH);
        program->next = open0;
        if (program->kind == RX_SEARCH)
            program->value = first_character(open0);
    }
    if (c.error) {
        release(c.blocks);
        return c.error;
    }
    preg->cflags = cflags;
    preg->re_nsub = size_t(c.groups);
    preg->re_blocks = c.blocks;
    preg->re_program = program;
    return 0;
}

void regfree(regex_t *preg)
{
    if (!preg)
        return;
    release(preg->re_blocks);
    *preg = regex_t{};
}

RegexAllocator set_regex_allocator(RegexAllocator alloc)
{
    RegexAllocator previous = allocate;
    allocate = alloc ? alloc : malloc;
    return previous;
}

} // namespace norv

// The file-name pattern matcher.
//
// A pattern is compiled once into a graph of nodes: every sequence is a
// chain linked through `next` and closed by an END node, a bracket
// expression becomes a 256-bit set of the name characters it accepts
// (case folding and complement already applied), and a pattern list points
// to its alternatives, each a chain of "&" conjuncts.
//
// Patterns without lists and back-references (nearly all of them: "*.c")
// are matched by the classic loop that only ever returns to the last "*":
// no recursion, time bounded by pattern length times name length. The rest
// go to a backtracking matcher that tries candidates in the documented
// order, stops a list's candidate texts at the longest one its patterns
// can take, caches the outcome of states once a match gets expensive (the
// groups that back-references read are part of a state), and gives up as a
// mismatch past a fixed step budget or stack depth, so no pattern can hang
// the caller or overflow its stack.
#include "runtime/match/pattern.h"
#include "runtime/base/ctype.h"
#include "runtime/base/heap.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

enum NodeType : uint8_t {
    N_END,      // end of a sequence: the position must be the end
    N_CHAR,     // one literal character (folded when folding)
    N_ANY,      // "?"
    N_STAR,     // "*"
    N_SET,      // a bracket expression
    N_FAIL,     // never matches: an unusable bracket, a trailing backslash, a broken list
    N_OPEN,     // "(" of a group: records where its text begins
    N_CLOSE,    // ")" of a group: records where it ends
    N_BACKREF,  // "\1" to "\9"
    N_LIST,     // ?( *( +( @( !(
};

struct Node {
    uint8_t type;
    uint8_t op;     // list operator character
    uint8_t ch;     // N_CHAR: the character; N_BACKREF: the group number
    uint8_t group;  // N_OPEN, N_CLOSE, N_LIST: group number 1-9, or 0
    int32_t next;   // the following node of the sequence
    int32_t arg;    // N_SET: set index; N_LIST: first alternative
    int32_t most;   // N_LIST: the longest text one occurrence can take, or UNBOUNDED
};

constexpr int32_t UNBOUNDED = -1;

// One "&" conjunct of a list alternative; the first conjunct of each
// alternative also links the next alternative.
struct Branch {
    int32_t seq;
    int32_t next_conj;
    int32_t next_alt;
};

struct CharSet {
    uint32_t bits[8];
    bool has(unsigned c) const { return bits[c >> 5] >> (c & 31) & 1; }
    void add(unsigned c) { bits[c >> 5] |= 1u << (c & 31); }
};

constexpr int MAX_NESTING = 1100;  // lists inside one another
constexpr int MAX_DEPTH = 2500;    // recursion of the backtracking matcher
constexpr long STEP_BUDGET = 1L << 21;
constexpr long MEMO_AFTER = 4096;  // steps before the state cache is set up
constexpr unsigned MEMO_BITS = 14;

} // namespace

struct Pattern {
    int flags;
    int start;        // first node of the whole pattern
    bool never;       // nested too deeply: matches nothing
    bool simple;      // no lists, no back-reference to an existing group
    bool backrefs;    // groups must be recorded
    unsigned refs;    // bit n: group n is referred to
    Node *nodes;
    Branch *branches;
    CharSet *sets;
    int node_count, branch_count, set_count;
};

namespace {

// ---- compiling -------------------------------------------------------------

struct Compiler {
    const char *p, *end;
    int flags;
    Pattern *pt;
    int *open_groups;  // numbers of the plain groups open, innermost last
    int open_count = 0;
    int numbered = 0;  // opening parentheses numbered so far (at most 9)
    int nesting = 0;
    bool lists = false;
    unsigned referred = 0;  // bit n: "\n" appears

    int add(uint8_t type, uint8_t ch = 0)
    {
        Node &n = pt->nodes[pt->node_count];
        n = Node{type, 0, ch, 0, -1, 0, UNBOUNDED};
        return pt->node_count++;
    }

    int number_parenthesis() { return numbered < 9 ? ++numbered : 0; }

    uint8_t literal(unsigned char c) const
    {
        return (uint8_t)(flags & PM_CASEFOLD ? tolower(c) : c);
    }

    int sequence(bool in_list);
    int list(char op);
    int bracket();
};

// A bracket element: a character, a collating symbol, a class or an
// equivalence class.
struct Element {
    enum Kind { CHAR, SYMBOL, CLASS, EQUIV, BAD } kind;
    unsigned value;  // character, or class number
};

// The text from `p` up to the two-character terminator `t` (":]", "=]",
// ".]"); NULL when the pattern has none.
const char *find_terminator(const char *p, const char *end, char t)
{
    for (; p + 1 < end; ++p)
        if (p[0] == t && p[1] == ']')
            return p;
    return nullptr;
}

Element bracket_element(const char *&p, const char *end)
{
    if (p[0] == '[' && p + 1 < end && (p[1] == ':' || p[1] == '=' || p[1] == '.')) {
        char form = p[1];
        if (const char *t = find_terminator(p + 2, end, form)) {
            const char *text = p + 2;
            size_t n = (size_t)(t - text);
            p = t + 2;
            if (form == ':') {
                int number = class_number(text, n);
                return number ? Element{Element::CLASS, (unsigned)number} : Element{Element::BAD, 0};
            }
            if (form == '=') {
                const uint16_t *list;
                if (n != 1 || collate_equivalents((unsigned char)*text, &list) != 1)
                    return {Element::BAD, 0};
                return {Element::EQUIV, list[0]};
            }
            unsigned c = collate_symbol(text, n);
            return c == COLLATE_INVALID ? Element{Element::BAD, 0} : Element{Element::SYMBOL, c};
        }
    }
    return {Element::CHAR, (unsigned char)*p++};
}

// "[" at p: a set node, a never-matching node for an unusable expression,
// or, when no "]" closes it, a never-matching node for the "[" alone.
int Compiler::bracket()
{
    const char *q = p + 1;
    bool negate = false;
    if (q < end && *q == '!')
        negate = true, ++q;
    CharSet raw{};
    bool bad = false, first = true;
    for (;;) {
        if (q >= end) {
            ++p;  // unterminated: the "[" fails, the rest is read on
            return add(N_FAIL);
        }
        if (*q == ']' && !first)
            break;
        first = false;
        Element a = bracket_element(q, end);
        if (q + 1 < end && q[0] == '-' && q[1] != ']') {
            ++q;
            Element b = bracket_element(q, end);
            const uint16_t *members;
            int n;
            if (a.kind == Element::CLASS || a.kind == Element::EQUIV || a.kind == Element::BAD ||
                b.kind == Element::CLASS || b.kind == Element::EQUIV || b.kind == Element::BAD ||
                (n = collate_range((int)a.value, (int)b.value, &members)) <= 0) {
                bad = true;
                continue;
            }
            for (int i = 0; i < n; ++i)
                raw.add(members[i]);
            continue;
        }
        switch (a.kind) {
        case Element::BAD:
            bad = true;
            break;
        case Element::CLASS:
            for (unsigned c = 0; c < 256; ++c)
                if (char_in_class((int)c, (int)a.value))
                    raw.add(c);
            break;
        default:
            raw.add(a.value);
        }
    }
    p = q + 1;
    if (bad)
        return add(N_FAIL);
    // Folding: a name character is accepted when it or its partner of the
    // other case is a member.
    CharSet &set = pt->sets[pt->set_count];
    set = CharSet{};
    for (unsigned c = 0; c < 256; ++c) {
        bool in = raw.has(c) || ((flags & PM_CASEFOLD) && raw.has((unsigned)case_partner((int)c)));
        if (in != negate)
            set.add(c);
    }
    int n = add(N_SET);
    pt->nodes[n].arg = pt->set_count++;
    return n;
}

// Compiles a list whose operator is at p (p[1] is "("). The node fails
// when the list has no closing parenthesis.
int Compiler::list(char op)
{
    p += 2;
    lists = true;
    int n = add(N_LIST);
    pt->nodes[n].op = (uint8_t)op;
    pt->nodes[n].group = (uint8_t)number_parenthesis();
    int first_alt = -1, last_alt = -1, last_conj = -1;
    bool closed = false;
    for (;;) {
        int b = pt->branch_count++;
        pt->branches[b] = Branch{-1, -1, -1};
        if (last_conj >= 0)
            pt->branches[last_conj].next_conj = b;
        else if (last_alt >= 0)
            pt->branches[last_alt].next_alt = b;
        if (first_alt < 0)
            first_alt = b;
        if (last_conj < 0)
            last_alt = b;
        pt->branches[b].seq = sequence(true);
        if (p >= end)
            break;
        char c = *p++;
        if (c == ')') {
            closed = true;
            break;
        }
        last_conj = c == '&' ? b : -1;
    }
    pt->nodes[n].arg = first_alt;
    if (!closed)
        pt->nodes[n].type = N_FAIL;
    return n;
}

// Compiles a sequence up to the end of the pattern or, inside a list, up
// to a "|", "&" or ")" of the list; returns its first node.
int Compiler::sequence(bool in_list)
{
    int first = -1, last = -1;
    int base = open_count;  // plain groups opened here are above this mark
    auto link = [&](int n) {
        if (last >= 0)
            pt->nodes[last].next = n;
        else
            first = n;
        last = n;
    };
    if (++nesting > MAX_NESTING) {
        pt->never = true;
        p = end;
    }
    while (p < end) {
        unsigned char c = (unsigned char)*p;
        bool paren_next = p + 1 < end && p[1] == '(';
        if (in_list && open_count == base && (c == '|' || c == '&' || c == ')'))
            break;
        if (paren_next && (c == '*' || c == '?' || c == '+' || c == '@' || c == '!')) {
            link(list((char)c));
            continue;
        }
        switch (c) {
        case '*':
            ++p;
            if (last < 0 || pt->nodes[last].type != N_STAR)  // "**" is "*"
                link(add(N_STAR));
            continue;
        case '?':
            ++p;
            link(add(N_ANY));
            continue;
        case '[':
            link(bracket());
            continue;
        case '(': {
            ++p;
            int n = add(N_OPEN);
            pt->nodes[n].group = (uint8_t)number_parenthesis();
            open_groups[open_count++] = pt->nodes[n].group;
            link(n);
            continue;
        }
        case ')':
            ++p;
            if (open_count > base) {  // an unpaired ")" matches nothing
                int n = add(N_CLOSE);
                pt->nodes[n].group = (uint8_t)open_groups[--open_count];
                link(n);
            }
            continue;
        case '\\':
            if (!(flags & PM_NOESCAPE)) {
                if (p + 1 >= end) {
                    ++p;
                    link(add(N_FAIL));
                    continue;
                }
                unsigned char e = (unsigned char)p[1];
                p += 2;
                if (e >= '1' && e <= '9') {
                    link(add(N_BACKREF, (uint8_t)(e - '0')));
                    referred |= 1u << (e - '0');
                } else {
                    link(add(N_CHAR, literal(e)));
                }
                continue;
            }
            break;
        }
        ++p;
        link(add(N_CHAR, literal(c)));
    }
    open_count = base;  // groups left open here never close
    link(add(N_END));
    --nesting;
    return first;
}

// The longest text a sequence can match, or UNBOUNDED; fills in `most`
// of the lists on the way, so that candidate texts stop at that length.
int32_t longest(Pattern *pt, int node);

int32_t longest_list(Pattern *pt, Node &l)
{
    int32_t most = 0;
    for (int alt = l.arg; alt >= 0; alt = pt->branches[alt].next_alt) {
        int32_t all = UNBOUNDED;  // the conjuncts take the same text
        for (int c = alt; c >= 0; c = pt->branches[c].next_conj) {
            int32_t n = longest(pt, pt->branches[c].seq);
            if (n != UNBOUNDED && (all == UNBOUNDED || n < all))
                all = n;
        }
        if (all == UNBOUNDED)
            return UNBOUNDED;
        if (all > most)
            most = all;
    }
    return most;
}

int32_t longest(Pattern *pt, int node)
{
    int32_t total = 0;
    for (; node >= 0; node = pt->nodes[node].next) {
        Node &n = pt->nodes[node];
        int32_t step = 0;
        switch (n.type) {
        case N_CHAR:
        case N_ANY:
        case N_SET:
            step = 1;
            break;
        case N_STAR:
        case N_BACKREF:
            step = UNBOUNDED;
            break;
        case N_LIST:
            n.most = longest_list(pt, n);
            if (n.op == '!' || ((n.op == '*' || n.op == '+') && n.most != 0))
                step = UNBOUNDED;
            else
                step = n.most;
            break;
        default:
            break;
        }
        if (step == UNBOUNDED)
            total = UNBOUNDED;
        else if (total != UNBOUNDED)
            total += step;
    }
    return total;
}

// ---- matching --------------------------------------------------------------

enum : int { R_MATCH = 0, R_NOMATCH = 1, R_ABORT = 3 };

struct Groups {
    int start[10];
    int end[10];
    bool done[10];
};

struct Matcher {
    const Pattern *pt;
    const unsigned char *name;
    int len;
    int flags;
    Groups g{};
    long steps = 0;
    int depth = 0;
    struct State;
    State *memo = nullptr;
    bool memo_tried = false;

    unsigned fold(unsigned char c) const
    {
        return flags & PM_CASEFOLD ? (unsigned)tolower(c) : c;
    }

    // A period here must be matched by a period in the pattern.
    bool period_at(int pos) const
    {
        return (flags & PM_PERIOD) && pos < len && name[pos] == '.' &&
               (pos == 0 || ((flags & PM_PATHNAME) && name[pos - 1] == '/'));
    }

    bool slash_at(int pos) const { return (flags & PM_PATHNAME) && name[pos] == '/'; }

    // One name character against a node that takes exactly one.
    bool one(const Node &n, int pos) const
    {
        switch (n.type) {
        case N_CHAR:
            return fold(name[pos]) == n.ch;
        case N_ANY:
            return !period_at(pos) && !slash_at(pos);
        case N_SET:
            return !period_at(pos) && !slash_at(pos) && pt->sets[n.arg].has(name[pos]);
        case N_BACKREF:  // no group to refer to: the digit itself
            return name[pos] == '0' + n.ch;
        default:
            return false;
        }
    }

    int simple();

    // State cache. A state is a node (or branch) and what it is asked
    // (kind), the position, the end, the start of a repetition, and the
    // groups that back-references read. Without back-references every
    // outcome is kept; with them only mismatches, since a match leaves
    // group records behind that a cached answer could not give back.
    struct State {
        uint64_t key;
        int16_t groups[19];
        uint8_t used, result;
        bool operator==(const State &o) const
        {
            return key == o.key && !memcmp(groups, o.groups, sizeof groups);
        }
    };
    State state(int node, int kind, int pos, int limit, int start = 0) const
    {
        State st{};
        st.key = (((uint64_t)node * 4 + (unsigned)kind) * (unsigned)(len + 1) + (unsigned)pos) *
                     (unsigned)(len + 1) + (unsigned)limit;
        if (pt->backrefs) {
            for (int k = 1; k <= 9; ++k)
                if (pt->refs >> k & 1) {
                    st.groups[2 * k - 2] = (int16_t)g.start[k];
                    st.groups[2 * k - 1] = (int16_t)(g.done[k] ? g.end[k] : -1);
                }
            st.groups[18] = (int16_t)start;
        }
        st.used = 1;
        return st;
    }
    State &slot(const State &st) const
    {
        uint64_t h = st.key;
        for (int16_t v : st.groups)
            h = (h ^ (uint16_t)v) * 0x100000001B3ull;
        return memo[(h * 0x9E3779B97F4A7C15ull) >> (64 - MEMO_BITS)];
    }
    bool cached(const State &st, int &r) const
    {
        if (!memo)
            return false;
        const State &e = slot(st);
        if (!e.used || !(e == st))
            return false;
        r = e.result;
        return true;
    }
    int remember(const State &st, int r)
    {
        if (memo && r != R_ABORT && !(pt->backrefs && r == R_MATCH)) {
            State &e = slot(st);
            e = st;
            e.result = (uint8_t)r;
        }
        return r;
    }

    // Counts `n` steps of work against the budget.
    bool spend(long n = 1)
    {
        if ((steps += n) > STEP_BUDGET)
            return false;
        if (steps >= MEMO_AFTER && !memo_tried && len < 32768 && pt->node_count < 65536) {
            memo_tried = true;
            memo = static_cast<State *>(malloc(sizeof(State) << MEMO_BITS));
        }
        return true;
    }

    // Counts one level of recursion while it lives; `deep` says the
    // matcher's stack allowance is spent.
    struct Level {
        Matcher &m;
        bool deep;
        explicit Level(Matcher &matcher) : m(matcher), deep(++m.depth > MAX_DEPTH) {}
        ~Level() { --m.depth; }
    };

    // The last end worth trying for one occurrence of a list from pos.
    static int last_end(const Node &l, int pos, int limit)
    {
        return l.most == UNBOUNDED || l.most >= limit - pos ? limit : pos + l.most;
    }

    int match(int node, int pos, int limit);
    int star(int node, int pos, int limit);
    int list(int node, int pos, int limit);
    int repeat(int node, int start, int pos, int limit);
    int alternatives(int branch, int pos, int limit);
    int rest(const Node &list, int start, int e, int limit);
};

// The pattern without lists or live back-references: on a mismatch, the
// last "*" takes one more character and the rest is tried again. Every
// earlier "*" already ends as early as it can, so going back further can
// never help.
int Matcher::simple()
{
    int n = pt->start, pos = 0, star_next = -1, star_pos = 0;
    for (;;) {
        const Node &nd = pt->nodes[n];
        if (nd.type == N_OPEN || nd.type == N_CLOSE) {
            n = nd.next;
            continue;
        }
        if (nd.type == N_STAR) {
            if (period_at(pos))
                return R_NOMATCH;
            n = star_next = nd.next;
            star_pos = pos;
            continue;
        }
        if (nd.type == N_END ? pos == len : pos < len && one(nd, pos)) {
            if (nd.type == N_END)
                return R_MATCH;
            ++pos;
            n = nd.next;
            continue;
        }
        if (star_next < 0 || star_pos >= len || slash_at(star_pos))
            return R_NOMATCH;
        pos = ++star_pos;
        n = star_next;
    }
}

int Matcher::match(int node, int pos, int limit)
{
    Level level(*this);
    if (level.deep || !spend())
        return R_ABORT;
    int r = R_NOMATCH;
    for (;;) {
        const Node &nd = pt->nodes[node];
        if (nd.type == N_END) {
            r = pos == limit ? R_MATCH : R_NOMATCH;
            break;
        }
        if (nd.type == N_STAR) {
            r = star(node, pos, limit);
            break;
        }
        if (nd.type == N_LIST) {
            r = list(node, pos, limit);
            break;
        }
        if (nd.type == N_OPEN || nd.type == N_CLOSE) {
            if (!pt->backrefs || !nd.group) {
                node = nd.next;
                continue;
            }
            int k = nd.group;
            Groups saved = g;
            if (nd.type == N_OPEN) {
                g.start[k] = pos;
                g.done[k] = false;
            } else {
                g.end[k] = pos;
                g.done[k] = true;
            }
            r = match(nd.next, pos, limit);
            if (r != R_MATCH)
                g = saved;
            break;
        }
        if (nd.type == N_BACKREF && pt->backrefs && g.done[nd.ch]) {
            int s = g.start[nd.ch], n = g.end[nd.ch] - s;
            if (n > limit - pos)
                break;
            if (!spend(n)) {
                r = R_ABORT;
                break;
            }
            int i = 0;
            while (i < n && fold(name[s + i]) == fold(name[pos + i]))
                ++i;
            if (i < n)
                break;
            pos += n;
            node = nd.next;
            continue;
        }
        if (pos >= limit || !one(nd, pos))
            break;
        ++pos;
        node = nd.next;
    }
    return r;
}

int Matcher::star(int node, int pos, int limit)
{
    if (period_at(pos))
        return R_NOMATCH;
    int stop = pos;
    while (stop < limit && !slash_at(stop))
        ++stop;
    if (!spend(stop - pos))
        return R_ABORT;
    const Node &next = pt->nodes[pt->nodes[node].next];
    if (next.type == N_END)
        return stop == limit ? R_MATCH : R_NOMATCH;
    int r;
    State k = state(node, 0, pos, limit);
    if (cached(k, r))
        return r;
    for (int q = pos; q <= stop; ++q) {
        if (next.type == N_CHAR && (q >= limit || fold(name[q]) != next.ch))
            continue;
        r = match(pt->nodes[node].next, q, limit);
        if (r != R_NOMATCH)
            return remember(k, r);
    }
    return remember(k, R_NOMATCH);
}

// Whether one of the alternatives matches exactly name[pos, limit).
int Matcher::alternatives(int branch, int pos, int limit)
{
    int r;
    State k = state(branch, 1, pos, limit);
    if (cached(k, r))
        return r;
    Groups saved = g;
    for (int alt = branch; alt >= 0; alt = pt->branches[alt].next_alt) {
        r = R_MATCH;
        for (int c = alt; c >= 0 && r == R_MATCH; c = pt->branches[c].next_conj)
            r = match(pt->branches[c].seq, pos, limit);
        if (r != R_NOMATCH)
            return remember(k, r);
        g = saved;
    }
    return remember(k, R_NOMATCH);
}

// After a list took name[start, e): its group records that text, and the
// rest of the pattern goes on from e.
int Matcher::rest(const Node &l, int start, int e, int limit)
{
    if (!pt->backrefs || !l.group)
        return match(l.next, e, limit);
    Groups saved = g;
    g.start[l.group] = start;
    g.end[l.group] = e;
    g.done[l.group] = true;
    int r = match(l.next, e, limit);
    if (r != R_MATCH)
        g = saved;
    return r;
}

// "*(" and "+(" after their first occurrence: stop here, or take one more
// non-empty occurrence. Candidates go shortest first.
int Matcher::repeat(int node, int start, int pos, int limit)
{
    const Node &l = pt->nodes[node];
    Level level(*this);  // one level per occurrence
    if (level.deep)
        return R_ABORT;
    int r;
    State k = state(node, 2, pos, limit, start);
    if (cached(k, r))
        return r;
    if ((r = rest(l, start, pos, limit)) != R_NOMATCH)
        return remember(k, r);
    for (int e = pos + 1; e <= last_end(l, pos, limit); ++e) {
        if (!spend())
            return R_ABORT;
        Groups saved = g;
        r = alternatives(l.arg, pos, e);
        if (r == R_MATCH)
            r = repeat(node, start, e, limit);
        if (r != R_NOMATCH)
            return remember(k, r);
        g = saved;
    }
    return remember(k, R_NOMATCH);
}

int Matcher::list(int node, int pos, int limit)
{
    const Node &l = pt->nodes[node];
    // A leading period is not taken by a wildcard, and "!(" is one.
    if ((l.op == '*' || l.op == '?' || l.op == '!') && period_at(pos))
        return R_NOMATCH;
    if (l.op == '*')
        return repeat(node, pos, pos, limit);
    int r;
    State k = state(node, 3, pos, limit);
    if (cached(k, r))
        return r;
    if (l.op == '?' && (r = rest(l, pos, pos, limit)) != R_NOMATCH)
        return remember(k, r);
    int last = l.op == '!' ? limit : last_end(l, pos, limit);
    for (int e = pos; e <= last; ++e) {
        if (!spend())
            return R_ABORT;
        Groups saved = g;
        r = alternatives(l.arg, pos, e);
        if (r == R_ABORT)
            return R_ABORT;
        if (l.op == '!')
            r = r == R_MATCH ? R_NOMATCH : rest(l, pos, e, limit);
        else if (r == R_MATCH)
            r = l.op == '+' ? repeat(node, pos, e, limit) : rest(l, pos, e, limit);
        if (r != R_NOMATCH)
            return remember(k, r);
        g = saved;
    }
    return remember(k, R_NOMATCH);
}

} // namespace

int pattern_compile(const char *pattern, size_t length, int flags, Pattern **out)
{
    // Every pattern byte makes at most one node, one branch and a third of
    // a set; each sequence adds its END node.
    size_t nodes = 2 * length + 2, branches = length + 1, sets = length / 3 + 1;
    size_t size = sizeof(Pattern) + nodes * sizeof(Node) + branches * sizeof(Branch) +
                  sets * sizeof(CharSet);
    char *block = static_cast<char *>(malloc(size));
    int *open_groups = static_cast<int *>(malloc((length + 1) * sizeof(int)));
    if (!block || !open_groups) {
        free(block);
        free(open_groups);
        return PM_NOMEM;
    }
    Pattern *pt = reinterpret_cast<Pattern *>(block);
    *pt = Pattern{};
    pt->flags = flags;
    pt->sets = reinterpret_cast<CharSet *>(block + sizeof(Pattern));
    pt->nodes = reinterpret_cast<Node *>(pt->sets + sets);
    pt->branches = reinterpret_cast<Branch *>(pt->nodes + nodes);

    Compiler c{pattern, pattern + length, flags, pt, open_groups};
    pt->start = c.sequence(false);
    free(open_groups);
    longest(pt, pt->start);
    pt->refs = c.referred & ((2u << c.numbered) - 2);
    pt->backrefs = pt->refs != 0;
    pt->simple = !c.lists && !pt->backrefs;
    *out = pt;
    return PM_MATCH;
}

int pattern_execute(const Pattern *pt, const char *name)
{
    if (pt->never)
        return PM_NOMATCH;
    Matcher m{pt, reinterpret_cast<const unsigned char *>(name), (int)strlen(name), pt->flags};
    int r = pt->simple ? m.simple() : m.match(pt->start, 0, m.len);
    free(m.memo);
    return r == R_MATCH ? PM_MATCH : PM_NOMATCH;
}

void pattern_free(Pattern *pt) { free(pt); }

int match_pattern(const char *pattern, const char *name, int flags)
{
    Pattern *pt;
    if (pattern_compile(pattern, strlen(pattern), flags, &pt) != PM_MATCH)
        return PM_NOMEM;
    int r = pattern_execute(pt, name);
    pattern_free(pt);
    return r;
}

} // namespace norv

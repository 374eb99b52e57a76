// The pattern compiler: one pass over the pattern builds the node graph,
// numbers the groups and marks the patterns that the plain loop can match;
// a second pass stores in each list the longest text it can take.
#include "runtime/match/pattern_node.h"
#include "runtime/base/ctype.h"
#include "runtime/base/heap.h"

namespace norv {

namespace {

constexpr int MAX_NESTING = 1100;  // lists inside one another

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
        PatternNode &n = pt->nodes[pt->node_count];
        n = PatternNode{type, 0, ch, 0, -1, 0, PATTERN_UNBOUNDED};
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

// "[" at p: a set node, a never-matching node for an unusable expression,
// or, when no "]" closes it, a never-matching node for the "[" alone. In
// patterns "!" complements, a range's end starts no other range, "[:" and
// the like without their closing pair are a "[" and more members, and an
// equivalence class is one plain character.
int Compiler::bracket()
{
    static constexpr BracketSyntax syntax{'!', false, false, false};
    Bracket b = read_bracket(p + 1, end, syntax);
    if (!b.end) {
        ++p;  // unterminated: the "[" fails, the rest is read on
        return add(PN_FAIL);
    }
    p = b.end;
    if (b.error)
        return add(PN_FAIL);
    // Folding: a name character is accepted when it or its partner of the
    // other case is a member.
    CharSet &set = pt->sets[pt->set_count];
    set = CharSet{};
    for (unsigned c = 0; c < 256; ++c) {
        bool in = b.members.has((unsigned char)c) ||
                  ((flags & PM_CASEFOLD) && b.members.has((unsigned char)case_partner((int)c)));
        if (in != b.complement)
            set.add((unsigned char)c);
    }
    int n = add(PN_SET);
    pt->nodes[n].arg = pt->set_count++;
    return n;
}

// Compiles a list whose operator is at p (p[1] is "("). The node fails
// when the list has no closing parenthesis.
int Compiler::list(char op)
{
    p += 2;
    lists = true;
    int n = add(PN_LIST);
    pt->nodes[n].op = (uint8_t)op;
    pt->nodes[n].group = (uint8_t)number_parenthesis();
    int first_alt = -1, last_alt = -1, last_conj = -1;
    bool closed = false;
    for (;;) {
        int b = pt->branch_count++;
        pt->branches[b] = PatternBranch{-1, -1, -1};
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
        pt->nodes[n].type = PN_FAIL;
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
            if (last < 0 || pt->nodes[last].type != PN_STAR)  // "**" is "*"
                link(add(PN_STAR));
            continue;
        case '?':
            ++p;
            link(add(PN_ANY));
            continue;
        case '[':
            link(bracket());
            continue;
        case '(': {
            ++p;
            int n = add(PN_OPEN);
            pt->nodes[n].group = (uint8_t)number_parenthesis();
            open_groups[open_count++] = pt->nodes[n].group;
            link(n);
            continue;
        }
        case ')':
            ++p;
            if (open_count > base) {  // an unpaired ")" matches nothing
                int n = add(PN_CLOSE);
                pt->nodes[n].group = (uint8_t)open_groups[--open_count];
                link(n);
            }
            continue;
        case '\\':
            if (!(flags & PM_NOESCAPE)) {
                if (p + 1 >= end) {
                    ++p;
                    link(add(PN_FAIL));
                    continue;
                }
                unsigned char e = (unsigned char)p[1];
                p += 2;
                if (e >= '1' && e <= '9') {
                    link(add(PN_BACKREF, (uint8_t)(e - '0')));
                    referred |= 1u << (e - '0');
                } else {
                    link(add(PN_CHAR, literal(e)));
                }
                continue;
            }
            break;
        }
        ++p;
        link(add(PN_CHAR, literal(c)));
    }
    open_count = base;  // groups left open here never close
    link(add(PN_END));
    --nesting;
    return first;
}

// The longest text a sequence can match, or PATTERN_UNBOUNDED; fills in `most`
// of the lists on the way, so that candidate texts stop at that length.
int32_t longest(Pattern *pt, int node);

int32_t longest_list(Pattern *pt, PatternNode &l)
{
    int32_t most = 0;
    for (int alt = l.arg; alt >= 0; alt = pt->branches[alt].next_alt) {
        int32_t all = PATTERN_UNBOUNDED;  // the conjuncts take the same text
        for (int c = alt; c >= 0; c = pt->branches[c].next_conj) {
            int32_t n = longest(pt, pt->branches[c].seq);
            if (n != PATTERN_UNBOUNDED && (all == PATTERN_UNBOUNDED || n < all))
                all = n;
        }
        if (all == PATTERN_UNBOUNDED)
            return PATTERN_UNBOUNDED;
        if (all > most)
            most = all;
    }
    return most;
}

int32_t longest(Pattern *pt, int node)
{
    int32_t total = 0;
    for (; node >= 0; node = pt->nodes[node].next) {
        PatternNode &n = pt->nodes[node];
        int32_t step = 0;
        switch (n.type) {
        case PN_CHAR:
        case PN_ANY:
        case PN_SET:
            step = 1;
            break;
        case PN_STAR:
        case PN_BACKREF:
            step = PATTERN_UNBOUNDED;
            break;
        case PN_LIST:
            n.most = longest_list(pt, n);
            if (n.op == '!' || ((n.op == '*' || n.op == '+') && n.most != 0))
                step = PATTERN_UNBOUNDED;
            else
                step = n.most;
            break;
        default:
            break;
        }
        if (step == PATTERN_UNBOUNDED)
            total = PATTERN_UNBOUNDED;
        else if (total != PATTERN_UNBOUNDED)
            total += step;
    }
    return total;
}

} // namespace

int pattern_compile(const char *pattern, size_t length, int flags, Pattern **out)
{
    // Every pattern byte makes at most one node, one branch and a third of
    // a set; each sequence adds its END node.
    size_t nodes = 2 * length + 2, branches = length + 1, sets = length / 3 + 1;
    size_t size = sizeof(Pattern) + nodes * sizeof(PatternNode) + branches * sizeof(PatternBranch) +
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
    pt->nodes = reinterpret_cast<PatternNode *>(pt->sets + sets);
    pt->branches = reinterpret_cast<PatternBranch *>(pt->nodes + nodes);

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

void pattern_free(Pattern *pt) { free(pt); }

} // namespace norv

// The file-name pattern matcher.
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
#include "runtime/match/pattern_node.h"
#include "runtime/base/ctype.h"
#include "runtime/base/heap.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

constexpr int MAX_DEPTH = 2500;    // recursion of the backtracking matcher
constexpr long STEP_BUDGET = 1L << 21;
constexpr long MEMO_AFTER = 4096;  // steps before the state cache is set up
constexpr unsigned MEMO_BITS = 14;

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
    bool one(const PatternNode &n, int pos) const
    {
        switch (n.type) {
        case PN_CHAR:
            return fold(name[pos]) == n.ch;
        case PN_ANY:
            return !period_at(pos) && !slash_at(pos);
        case PN_SET:
            return !period_at(pos) && !slash_at(pos) && pt->sets[n.arg].has(name[pos]);
        case PN_BACKREF:  // no group to refer to: the digit itself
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
    static int last_end(const PatternNode &l, int pos, int limit)
    {
        return l.most == PATTERN_UNBOUNDED || l.most >= limit - pos ? limit : pos + l.most;
    }

    int match(int node, int pos, int limit);
    int star(int node, int pos, int limit);
    int list(int node, int pos, int limit);
    int repeat(int node, int start, int pos, int limit);
    int alternatives(int branch, int pos, int limit);
    int rest(const PatternNode &list, int start, int e, int limit);
};

// The pattern without lists or live back-references: on a mismatch, the
// last "*" takes one more character and the rest is tried again. Every
// earlier "*" already ends as early as it can, so going back further can
// never help.
int Matcher::simple()
{
    int n = pt->start, pos = 0, star_next = -1, star_pos = 0;
    for (;;) {
        const PatternNode &nd = pt->nodes[n];
        if (nd.type == PN_OPEN || nd.type == PN_CLOSE) {
            n = nd.next;
            continue;
        }
        if (nd.type == PN_STAR) {
            if (period_at(pos))
                return R_NOMATCH;
            n = star_next = nd.next;
            star_pos = pos;
            continue;
        }
        if (nd.type == PN_END ? pos == len : pos < len && one(nd, pos)) {
            if (nd.type == PN_END)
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
        const PatternNode &nd = pt->nodes[node];
        if (nd.type == PN_END) {
            r = pos == limit ? R_MATCH : R_NOMATCH;
            break;
        }
        if (nd.type == PN_STAR) {
            r = star(node, pos, limit);
            break;
        }
        if (nd.type == PN_LIST) {
            r = list(node, pos, limit);
            break;
        }
        if (nd.type == PN_OPEN || nd.type == PN_CLOSE) {
            if (!pt->backrefs || !nd.group) {
                node = nd.next;
                continue;
            }
            int k = nd.group;
            Groups saved = g;
            if (nd.type == PN_OPEN) {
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
        if (nd.type == PN_BACKREF && pt->backrefs && g.done[nd.ch]) {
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
    const PatternNode &next = pt->nodes[pt->nodes[node].next];
    if (next.type == PN_END)
        return stop == limit ? R_MATCH : R_NOMATCH;
    int r;
    State k = state(node, 0, pos, limit);
    if (cached(k, r))
        return r;
    for (int q = pos; q <= stop; ++q) {
        if (next.type == PN_CHAR && (q >= limit || fold(name[q]) != next.ch))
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
int Matcher::rest(const PatternNode &l, int start, int e, int limit)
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
    const PatternNode &l = pt->nodes[node];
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
    const PatternNode &l = pt->nodes[node];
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

int pattern_execute(const Pattern *pt, const char *name)
{
    if (pt->never)
        return PM_NOMATCH;
    Matcher m{pt, reinterpret_cast<const unsigned char *>(name), (int)strlen(name), pt->flags};
    int r = pt->simple ? m.simple() : m.match(pt->start, 0, m.len);
    free(m.memo);
    return r == R_MATCH ? PM_MATCH : PM_NOMATCH;
}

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

// The matcher: an interpreter over the compiled nodes with a current
// position and an explicit backtracking stack. Where a choice exists it
// pushes the alternative and goes on with the first choice; a node that
// fails pops entries until one names a place to resume. Entries that name a
// group-restore node or a repeat-test node are undo records instead: they
// put back a group's positions or a repetition's counter and current
// iteration, so that every piece of matching state is what it was when the
// popped alternative was pushed.
//
// The stack, the empty-iteration records (the start position of every
// iteration in progress on the current path) and ten group slots live in
// one working area on the caller's stack; nothing is allocated.
//
// Backtracking can take time exponential in the subject's length ("(a|aa)*c"
// over a run of a's). A call gives up with REG_ESTACK, as when its space
// runs out, after a budget of steps: a fixed part, plus eight for every pair
// of subject bytes, so that a search whose work grows with the square of
// the subject (an unanchored ".*x") still ends as it would without one.
//
// With match records wanted, the first pass records the longest match from
// the leftmost start that matches; a second pass from that start stops at
// the first match of that length, which is the first one the first pass
// met, and leaves its groups in the slots.
#include "runtime/match/regex_node.h"
#include "runtime/base/ctype.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

enum : int { STACK_ENTRIES = 8192, EMPTY_RECORDS = 4096, WORK_SLOTS = 10 };
long step_budget = 1L << 26;  // the fixed part of a call's budget of nodes

struct Entry {
    RegexNode *node;
    int32_t pos;
    int32_t aux;
};

struct WorkArea {
    Entry stack[STACK_ENTRIES];
    int32_t empty[EMPTY_RECORDS];
    regmatch_t slots[WORK_SLOTS];
};

RegexNode sentinel;  // an end node with operand 0: the bottom of every stack

constexpr int FOUND_BEST = -1;  // run found a match; a second pass reports it

struct Matcher {
    const unsigned char *s;
    int32_t length;
    int eflags;
    regmatch_t *slots;
    size_t nslots;
    bool track;
    int32_t target;  // second pass: the end of the match to report
    int32_t best_start;
    int32_t best_length;  // -1 while nothing is recorded
    int64_t steps_left;
    WorkArea *w;
};

bool is_word(unsigned char c) { return c == '_' || isalnum(c); }

bool word_boundary(const Matcher &m, int32_t pos, bool end_of_word)
{
    bool before = pos > 0 && is_word(m.s[pos - 1]);
    bool at = is_word(m.s[pos]);
    if (end_of_word)
        return before && !at;
    return !before && at && !(pos == 0 && (m.eflags & REG_NOTBOL));
}

int run(Matcher &m, RegexNode *n, int32_t pos)
{
    Entry *stack = m.w->stack;
    int32_t *empty = m.w->empty;
    int top = 0;
    int records = 0;
    const unsigned char *s = m.s;
    stack[top++] = Entry{&sentinel, 0, 0};

    auto push = [&](RegexNode *node, int32_t p, int32_t aux) {
        if (top == STACK_ENTRIES)
            return false;
        stack[top++] = Entry{node, p, aux};
        return true;
    };
    // Starts an iteration of the repetition whose test node is `test`.
    auto iterate = [&](RegexNode *test, int counter) {
        RegexLoop &loop = test->loop;
        if (records == EMPTY_RECORDS || !push(test, loop.counter, loop.record))
            return false;
        empty[records] = pos;
        loop.record = records++;
        loop.counter = uint8_t(counter);
        n = test->next->target;
        return true;
    };

    for (;;) {
        if (--m.steps_left < 0)
            return REG_ESTACK;
        bool ok = true;
        switch (n->kind) {
        case RX_END:
            if (!m.track)
                return 0;
            if (m.target >= 0) {
                if (pos == m.target)
                    return 0;
                ok = false;
            } else {
                int32_t start = m.slots[0].rm_so;
                if (pos - start > m.best_length) {
                    m.best_length = pos - start;
                    m.best_start = start;
                }
                ok = false;  // look on for a longer one
            }
            break;
        case RX_BOL:
            ok = pos == 0 && !(m.eflags & REG_NOTBOL);
            n = n->next;
            break;
        case RX_BOL_NL:
            ok = pos == 0 ? !(m.eflags & REG_NOTBOL) : s[pos - 1] == '\n';
            n = n->next;
            break;
        case RX_EOL:
            ok = !s[pos] && !(m.eflags & REG_NOTEOL);
            n = n->next;
            break;
        case RX_EOL_NL:
            ok = s[pos] == '\n' || (!s[pos] && !(m.eflags & REG_NOTEOL));
            n = n->next;
            break;
        case RX_ANY:
            ok = s[pos] != 0;
            ++pos, n = n->next;
            break;
        case RX_ANY_NOT_NL:
            ok = s[pos] != 0 && s[pos] != '\n';
            ++pos, n = n->next;
            break;
        case RX_SET:
            ok = s[pos] && set_has(n->set, s[pos]);
            ++pos, n = n->next;
            break;
        case RX_NSET:
            ok = s[pos] && !set_has(n->set, s[pos]);
            ++pos, n = n->next;
            break;
        case RX_NSET_NL:
            ok = s[pos] && s[pos] != '\n' && !set_has(n->set, s[pos]);
            ++pos, n = n->next;
            break;
        case RX_CHAR:
            ok = s[pos] == n->chars[0];
            ++pos, n = n->next;
            break;
        case RX_CHAR2:
            ok = s[pos] == n->chars[0] || s[pos] == n->chars[1];
            ++pos, n = n->next;
            break;
        case RX_STRING: {
            const unsigned char *t = (const unsigned char *)n->text;
            while (*t && s[pos] == *t)
                ++pos, ++t;
            ok = !*t;
            n = n->next;
            break;
        }
        case RX_WORD:
            ok = word_boundary(m, pos, n->value);
            n = n->next;
            break;
        case RX_NOTHING:
        case RX_RESTORE:  // only backtracking acts on it
            n = n->next;
            break;
        case RX_BRANCH:
            if (!push(n->next, pos, 0))
                return REG_ESTACK;
            n = n->target;
            break;
        case RX_NO_BRANCH:
            ok = false;
            break;
        case RX_OPEN:
            if (size_t(n->value) < m.nslots)
                m.slots[n->value].rm_so = pos, m.slots[n->value].rm_eo = -1;
            n = n->next;
            break;
        case RX_CLOSE:
            if (size_t(n->value) < m.nslots)
                m.slots[n->value].rm_eo = pos;
            n = n->next;
            break;
        case RX_SAVE:
            if (size_t(n->value) < m.nslots) {
                const regmatch_t &g = m.slots[n->value];
                if (!push(n->next, g.rm_so, g.rm_eo))
                    return REG_ESTACK;
            }
            n = n->next->next;
            break;
        case RX_CLEAR:
            if (size_t(n->value) < m.nslots)
                m.slots[n->value].rm_so = m.slots[n->value].rm_eo = -1;
            n = n->next;
            break;
        case RX_BACKREF: {
            const regmatch_t &g = m.slots[n->value];  // groups 1-9: always slots
            ok = g.rm_so >= 0 && g.rm_eo >= g.rm_so && g.rm_eo - g.rm_so <= m.length - pos
                 && !memcmp(s + pos, s + g.rm_so, size_t(g.rm_eo - g.rm_so));
            if (ok)
                pos += g.rm_eo - g.rm_so;
            n = n->next;
            break;
        }
        case RX_REPEAT: {
            RegexNode *test = n->next->next;
            RegexNode *exit = test->next->next;
            const RegexLoop &loop = test->loop;
            if (!loop.unbounded && loop.max == 0) {
                n = exit;
                break;
            }
            if (loop.min == 0 && !push(exit, pos, 0))
                return REG_ESTACK;
            if (!iterate(test, 0))
                return REG_ESTACK;
            break;
        }
        case RX_CONTINUE: {
            // Once the minimum is met, an iteration that consumed nothing
            // fails: a repetition of something empty cannot loop.
            const RegexLoop &loop = n->next->loop;
            ok = !(pos == empty[loop.record] && loop.counter >= loop.min);
            n = n->next;
            break;
        }
        case RX_TEST: {
            const RegexLoop &loop = n->loop;
            RegexNode *exit = n->next->next;
            int counter = loop.counter < 255 ? loop.counter + 1 : 255;
            if (counter >= loop.min && !loop.unbounded && counter >= loop.max) {
                n = exit;
                break;
            }
            if (counter >= loop.min && !push(exit, pos, 0))
                return REG_ESTACK;
            if (!iterate(n, counter))
                return REG_ESTACK;
            break;
        }
        case RX_BODY:  // reached only through its target
            n = n->target;
            break;
        case RX_SEARCH:
            if (n->value >= 0) {
                const void *at = n->value ? memchr(s + pos, n->value, size_t(m.length - pos))
                                          : s + m.length;
                if (!at) {
                    ok = false;
                    break;
                }
                pos = int32_t(static_cast<const unsigned char *>(at) - s);
            }
            if (pos < m.length && !push(n, pos + 1, 0))
                return REG_ESTACK;
            n = n->next;
            break;
        case RX_SEARCH_NL: {
            const void *nl = memchr(s + pos, '\n', size_t(m.length - pos));
            if (nl && !push(n, int32_t(static_cast<const unsigned char *>(nl) - s) + 1, 0))
                return REG_ESTACK;
            n = n->next;
            break;
        }
        }
        if (ok)
            continue;

        // Backtrack: undo records put state back; the first other entry is
        // where matching resumes.
        for (;;) {
            Entry e = stack[--top];
            RegexNode *at = e.node;
            if (at->kind == RX_RESTORE) {
                m.slots[at->value].rm_so = e.pos;
                m.slots[at->value].rm_eo = e.aux;
                continue;
            }
            if (at->kind == RX_TEST) {
                records = at->loop.record;
                at->loop.record = e.aux;
                at->loop.counter = uint8_t(e.pos);
                continue;
            }
            if (at == &sentinel)
                return m.best_length >= 0 ? FOUND_BEST : REG_NOMATCH;
            // The next start position: a match recorded from this one wins.
            if ((at->kind == RX_SEARCH || at->kind == RX_SEARCH_NL) && m.best_length >= 0)
                return FOUND_BEST;
            n = at;
            pos = e.pos;
            break;
        }
    }
}

void clear_slots(Matcher &m)
{
    for (size_t i = 0; i < m.nslots; ++i)
        m.slots[i].rm_so = m.slots[i].rm_eo = -1;
}

} // namespace

long set_regex_step_budget(long steps)
{
    long old = step_budget;
    step_budget = steps;
    return old;
}

int regexec(const regex_t *preg, const char *string, size_t nmatch, regmatch_t pmatch[],
            int eflags)
{
    if (!preg || !preg->re_program || !string)
        return REG_INVARG;
    bool nosub = preg->cflags & REG_NOSUB;
    if (!nosub && nmatch && !pmatch)
        return REG_INVARG;
    size_t length = strlen(string);
    if (length >= size_t(INT32_MAX))
        return REG_INVARG;  // offsets are 32-bit

    WorkArea w;
    Matcher m{};
    m.s = (const unsigned char *)string;
    m.length = int32_t(length);
    m.eflags = eflags;
    m.track = !nosub && nmatch > 0;
    m.target = -1;
    m.best_length = -1;
    int64_t bytes = length < (1u << 20) ? int64_t(length) : int64_t(1) << 20;
    m.steps_left = step_budget + 8 * bytes * bytes;
    m.w = &w;
    if (m.track && nmatch >= WORK_SLOTS) {
        m.slots = pmatch;
        m.nslots = nmatch;
    } else {
        m.slots = w.slots;
        m.nslots = WORK_SLOTS;
    }
    clear_slots(m);

    int r = run(m, preg->re_program, 0);
    if (r == FOUND_BEST) {
        RegexNode *start = preg->re_program;
        int32_t pos = 0;
        if (start->kind == RX_SEARCH || start->kind == RX_SEARCH_NL)
            start = start->next, pos = m.best_start;
        m.target = m.best_start + m.best_length;
        clear_slots(m);
        r = run(m, start, pos);
    }
    if (r != 0 || !m.track)
        return r;
    for (size_t i = 0; i < nmatch; ++i) {
        regmatch_t g = m.slots[i];
        if (g.rm_so < 0 || g.rm_eo < 0)
            pmatch[i] = regmatch_t{nullptr, nullptr, -1, -1};
        else
            pmatch[i] = regmatch_t{string + g.rm_so, string + g.rm_eo, g.rm_so, g.rm_eo};
    }
    return 0;
}

} // namespace norv

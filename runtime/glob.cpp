#include "glob.h"
#include "heap.h"
#include "pattern.h"
#include "startup.h"
#include "string.h"

namespace norv {

int pattern_match(const char *pattern, const char *name, int flags)
{
    flags |= PM_START;
    if (!getenv("DUALCASE"))
        flags |= PM_CASEFOLD;
    return match_pattern(pattern, name, flags);
}

int glob_init(glob_t *g, size_t capacity)
{
    *g = glob_t{};
    g->gl_pathv = static_cast<char **>(malloc(capacity * sizeof(char *)));
    if (!g->gl_pathv)
        return -1;
    g->gl_capacity = capacity;
    g->gl_first = g->gl_pathv;
    return 0;
}

int glob_append(glob_t *g, const char *word)
{
    char *copy = nullptr;
    if (word && !(copy = strdup(word)))
        return -1;
    g->gl_pathv[g->gl_offs + g->gl_pathc++] = copy;
    if (g->gl_offs + g->gl_pathc >= g->gl_capacity) {
        size_t cap = g->gl_capacity * 2;
        void *p = realloc(g->gl_pathv, cap * sizeof(char *));
        if (!p)
            return -1;
        g->gl_pathv = static_cast<char **>(p);
        g->gl_capacity = cap;
        g->gl_first = g->gl_pathv + g->gl_offs;
    }
    return 0;
}

int glob(const char *pattern, int flags, glob_errfunc, glob_t *g)
{
    if (flags & GLOB_NOCHECK)
        return glob_append(g, pattern);
    return 0;
}

} // namespace norv

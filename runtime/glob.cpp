/*
 * Keeps a growable vector of heap-copied words: glob_init allocates it, glob_append stores each
 * word after the reserved slots and doubles the capacity as it fills, and glob appends the pattern
 * only under GLOB_NOCHECK.
 */
#include "glob.h"
#include "heap.h"

namespace norv {

int glob_init(glob_t *g, size_t capacity)
{
    *g = glob_t{};
    g->gl_pathv = static_cast<char **>(malloc(capacity * sizeof(char *)));
    if (!g->gl_pathv)
        return -1;
    g->gl_capacity = capacity;
    return 0;
}

int glob_append(glob_t *g, const char *word)
{
    char *copy = nullptr;
    if (word && !(copy = strdup(word)))
        return -1;
    g->gl_pathv[g->gl_offs + g->gl_pathc++] = copy;
    // With capacity 4 and no reserved slots, the fourth word fills index 3, so the vector doubles
    // to 8.
    if (g->gl_offs + g->gl_pathc >= g->gl_capacity) {
        size_t cap = g->gl_capacity * 2;
        if (cap > SIZE_MAX / sizeof(char *))
            return -1;
        void *p = try_realloc(g->gl_pathv, cap * sizeof(char *));
        if (!p)
            return -1;
        g->gl_pathv = static_cast<char **>(p);
        g->gl_capacity = cap;
    }
    return 0;
}

int glob(const char *pattern, int flags, int (*)(const char *, int), glob_t *g)
{
    if (flags & GLOB_NOCHECK)
        return glob_append(g, pattern);
    return 0;
}

} // namespace norv

// Wildcard expansion.
//
// The walk copies the pattern into a path buffer component by component.
// A component without "*", "?" or "[" is copied as it is; the first one
// that holds one is expanded: its directory is listed once, each entry name
// the component's pattern accepts takes the component's place, and the walk
// goes on with the rest of the pattern below it. A path that is complete
// (no wildcard left) is stored, after an existence check where one is
// needed. The paths one call adds are sorted by byte values at the end.
#include "runtime/match/glob.h"
#include "runtime/base/names.h"
#include "runtime/fs/dirent.h"
#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/fs/path.h"
#include "runtime/match/pattern.h"
#include "runtime/base/process.h"
#include "runtime/fs/stat.h"
#include "runtime/base/string.h"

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

namespace {

bool grow_vector(glob_t *g)
{
    size_t cap = g->gl_capacity * 2;
    if (cap > SIZE_MAX / sizeof(char *))
        return false;
    void *p = try_realloc(g->gl_pathv, cap * sizeof(char *));
    if (!p)
        return false;
    g->gl_pathv = static_cast<char **>(p);
    g->gl_capacity = cap;
    g->gl_first = g->gl_pathv + g->gl_offs;
    return true;
}

// A path of the expansion; the vector keeps two free slots, one of them
// for the terminating NULL.
int store(glob_t *g, const char *path)
{
    char *copy = strdup(path);
    if (!copy)
        return GLOB_NOSPACE;
    g->gl_pathv[g->gl_offs + g->gl_pathc++] = copy;
    if (g->gl_offs + g->gl_pathc + 1 >= g->gl_capacity && !grow_vector(g))
        return GLOB_NOSPACE;
    return 0;
}

bool is_directory(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && s_isdir(st.st_mode);
}

// Heap sort by byte values: n log n comparisons whatever the input order,
// and no memory of its own.
void sift(char **v, size_t i, size_t n)
{
    for (;;) {
        size_t c = 2 * i + 1;
        if (c >= n)
            return;
        if (c + 1 < n && strcmp(v[c + 1], v[c]) > 0)
            ++c;
        if (strcmp(v[i], v[c]) >= 0)
            return;
        char *t = v[i];
        v[i] = v[c];
        v[c] = t;
        i = c;
    }
}

void sort_paths(char **v, size_t n)
{
    for (size_t i = n / 2; i-- > 0;)
        sift(v, i, n);
    for (size_t end = n; end-- > 1;) {
        char *t = v[0];
        v[0] = v[end];
        v[end] = t;
        sift(v, 0, end);
    }
}

struct Walk {
    int flags;
    int match_flags;
    glob_errfunc errfunc;
    glob_t *g;
    char *path;
    size_t capacity;
};

bool reserve(Walk &w, size_t need)
{
    if (need <= w.capacity)
        return true;
    size_t cap = w.capacity * 2 > need ? w.capacity * 2 : need;
    void *p = realloc(w.path, cap);
    if (!p)
        return false;
    w.path = static_cast<char *>(p);
    w.capacity = cap;
    return true;
}

// How a walk reached its pattern: from the start, below a component it
// expanded that was not the last, or right after listing the last one.
enum class Reached { START, BELOW, LISTED };

int walk(Walk &w, const char *p, size_t len, Reached how);

// A complete path: stored if it exists (or need not be checked).
int finish(Walk &w, size_t len, Reached how)
{
    w.path[len] = 0;
    // A name just read from its directory exists.
    bool check = how == Reached::BELOW ||
                 (how == Reached::START && (!(w.flags & GLOB_NOCHECK) || (w.flags & GLOB_MARK)));
    if (check && !file_exists(w.path))
        return 0;
    if ((w.flags & GLOB_MARK) && len && !is_separator(w.path[len - 1]) && is_directory(w.path)) {
        w.path[len++] = '/';
        w.path[len] = 0;
    }
    return store(w.g, w.path);
}

// Hands a refused entry's path and fault to the error function: true when
// it says to stop.
bool refused_entry(Walk &w, size_t component, const char *name)
{
    size_t n = strlen(name);
    if (!reserve(w, component + n + 1))
        return false;
    memcpy(w.path + component, name, n + 1);
    return w.errfunc(w.path, path_fault(w.path)) != 0;
}

// Lists the directory path[0, component) and walks on below every entry
// that the component's pattern, pattern[0, pattern_length), accepts; `rest`
// is the pattern after the component.
int expand(Walk &w, size_t component, const char *pattern, size_t pattern_length,
           const char *rest, Reached how)
{
    // The directory: the path so far less a trailing separator (kept
    // alone or after a drive colon), "." when the path is empty.
    size_t cut = component;
    if (cut > 1 && is_separator(w.path[cut - 1]) && w.path[cut - 2] != ':')
        --cut;
    char saved = w.path[cut];
    w.path[cut] = 0;
    DIR *dir = opendir(cut ? w.path : ".");
    int error = errno;
    w.path[cut] = saved;
    if (!dir) {
        // A name found by an earlier component that is no directory, or
        // has no such subdirectory, simply has nothing below it.
        if (how == Reached::BELOW && error == W_PATH_NOT_FOUND)
            return 0;
        if (w.errfunc) {
            saved = w.path[component];
            w.path[component] = 0;
            int stop = w.errfunc(w.path, error);
            w.path[component] = saved;
            if (stop)
                return GLOB_ABORTED;
        }
        return (w.flags & GLOB_ERR) ? GLOB_ABORTED : 0;
    }
    Pattern *compiled;
    if (pattern_compile(pattern, pattern_length, w.match_flags, &compiled) != PM_MATCH) {
        closedir(dir);  // no entry can match without the matcher's memory
        return 0;
    }
    size_t rest_length = strlen(rest);
    int r = 0;
    while (struct dirent *e = readdir(dir)) {
        if (e->d_name[0] == NAME_REFUSED) {
            // An entry the system would take for another name (or that
            // cannot be spelled) never matches; one the pattern would have
            // matched as listed goes to the error function.
            if (w.errfunc && pattern_execute(compiled, e->d_name + 1) == PM_MATCH &&
                refused_entry(w, component, e->d_name)) {
                r = GLOB_ABORTED;
                break;
            }
            continue;
        }
        if (path_fault(e->d_name) || pattern_execute(compiled, e->d_name) != PM_MATCH)
            continue;
        size_t n = strlen(e->d_name);
        if (!reserve(w, component + n + rest_length + 2)) {  // NUL and a "/" mark
            r = GLOB_NOSPACE;
            break;
        }
        memcpy(w.path + component, e->d_name, n);
        r = walk(w, rest, component + n, *rest ? Reached::BELOW : Reached::LISTED);
        if (r)
            break;
    }
    pattern_free(compiled);
    closedir(dir);
    return r;
}

// Copies components of the pattern from `p` onto the path from `len`
// until the end or a component with a wildcard, which is expanded.
int walk(Walk &w, const char *p, size_t len, Reached how)
{
    size_t component = len;  // where the current component begins in the path
    const char *start = p;   // ... and in the pattern
    bool wild = false;
    for (; *p; ++p) {
        char c = *p;
        if (is_separator(c) || (c == ':' && len == 1)) {
            if (wild)
                break;
            w.path[len++] = c;
            component = len;
            start = p + 1;
            continue;
        }
        if (c == '*' || c == '?' || c == '[')
            wild = true;
        w.path[len++] = c;
    }
    if (!wild)
        return finish(w, len, how);
    return expand(w, component, start, (size_t)(p - start), p, how);
}

} // namespace

int glob_append(glob_t *g, const char *word)
{
    char *copy = nullptr;
    if (word && !(copy = strdup(word)))
        return -1;
    g->gl_pathv[g->gl_offs + g->gl_pathc++] = copy;
    if (g->gl_offs + g->gl_pathc >= g->gl_capacity && !grow_vector(g))
        return -1;
    return 0;
}

int glob(const char *pattern, int flags, glob_errfunc errfunc, glob_t *g)
{
    if (!(flags & GLOB_DOOFFS))
        g->gl_offs = 0;
    if (!(flags & GLOB_APPEND)) {
        g->gl_pathc = 0;
        g->gl_capacity = g->gl_offs + 8;
        g->gl_pathv = static_cast<char **>(malloc(g->gl_capacity * sizeof(char *)));
        if (!g->gl_pathv)
            return GLOB_NOSPACE;
        for (size_t i = 0; i < g->gl_offs; ++i)
            g->gl_pathv[i] = nullptr;
    }
    g->gl_first = g->gl_pathv + g->gl_offs;

    // The pattern's length plus a "/" mark and the NUL; an expanded
    // component makes room for its entry names as it goes.
    size_t length = strlen(pattern);
    Walk w{flags, PM_PERIOD | PM_START, errfunc, g, static_cast<char *>(malloc(length + 2)),
           length + 2};
    if (!w.path)
        return GLOB_NOSPACE;
    if (flags & GLOB_NOESCAPE)
        w.match_flags |= PM_NOESCAPE;
    if (!getenv("DUALCASE"))
        w.match_flags |= PM_CASEFOLD;

    size_t before = g->gl_pathc;
    int r = walk(w, pattern, 0, Reached::START);
    if (r != GLOB_ABORTED) {
        size_t added = g->gl_pathc - before;
        if (!(flags & GLOB_NOSORT))
            sort_paths(g->gl_pathv + g->gl_offs + before, added);
        if (!added && !r)
            r = (flags & GLOB_NOCHECK) ? store(g, pattern) : GLOB_NOMATCH;
    }
    g->gl_pathv[g->gl_offs + g->gl_pathc] = nullptr;
    free(w.path);
    return r;
}

} // namespace norv

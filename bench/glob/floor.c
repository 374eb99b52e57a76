/* The floor for wildcard expansion: what the platform itself costs. Lists
 * the current directory with FindFirstFileA/FindNextFileA, keeps the names
 * ending in ".c" and sorts them with qsort; prints the count and the first
 * and last name, as glob_expand does.
 *   floor */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int by_bytes(const void *a, const void *b)
{
    return strcmp(*(char *const *)a, *(char *const *)b);
}

int main(void)
{
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA("*", &e);
    size_t n = 0, cap = 1024;
    char **names = malloc(cap * sizeof *names);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            size_t len = strlen(e.cFileName);
            if (len < 2 || strcmp(e.cFileName + len - 2, ".c"))
                continue;
            if (n == cap)
                names = realloc(names, (cap *= 2) * sizeof *names);
            names[n++] = _strdup(e.cFileName);
        } while (FindNextFileA(h, &e));
        FindClose(h);
    }
    qsort(names, n, sizeof *names, by_bytes);
    if (n)
        printf("%u %s %s\n", (unsigned)n + 1, names[0], names[n - 1]);
    else
        printf("1\n");
    return 0;
}

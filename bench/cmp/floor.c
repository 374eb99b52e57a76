/* The floor for cmp: what the platform itself costs. Reads both files in
 * 10,240-byte blocks with ReadFile and compares them with memcmp; with -l it
 * also formats a listing line for every differing byte and writes the lines
 * out in large blocks.
 *   floor [-l] file1 file2 */
#include <windows.h>
#include <stdio.h>
#include <string.h>

#define BLOCK 10240

static HANDLE out;
static char obuf[65536];
static size_t oused;

static void put_line(const char *s, size_t n)
{
    DWORD w;
    if (oused + n > sizeof obuf) {
        WriteFile(out, obuf, (DWORD)oused, &w, NULL);
        oused = 0;
    }
    memcpy(obuf + oused, s, n);
    oused += n;
}

int main(int argc, char **argv)
{
    int list = argc == 4 && !strcmp(argv[1], "-l");
    const char *n1 = argv[argc - 2], *n2 = argv[argc - 1];
    HANDLE h1 = CreateFileA(n1, GENERIC_READ, 3, NULL, OPEN_EXISTING, 0, NULL);
    HANDLE h2 = CreateFileA(n2, GENERIC_READ, 3, NULL, OPEN_EXISTING, 0, NULL);
    static unsigned char a[BLOCK], b[BLOCK];
    unsigned long pos = 0;
    int differ = 0;
    out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (h1 == INVALID_HANDLE_VALUE || h2 == INVALID_HANDLE_VALUE)
        return 3;
    for (;;) {
        DWORD g1, g2;
        if (!ReadFile(h1, a, BLOCK, &g1, NULL) || !ReadFile(h2, b, BLOCK, &g2, NULL))
            return 3;
        DWORD n = g1 < g2 ? g1 : g2;
        if (memcmp(a, b, n)) {
            if (!list)
                return 1;
            for (DWORD i = 0; i < n; ++i)
                if (a[i] != b[i]) {
                    char line[40];
                    int len = sprintf(line, "%6lu %3.3o %3.3o\r\n", pos + i + 1, a[i], b[i]);
                    put_line(line, (size_t)len);
                    differ = 1;
                }
        }
        pos += n;
        if (g1 != g2)
            return 1;
        if (n == 0)
            break;
    }
    if (oused) {
        DWORD w;
        WriteFile(out, obuf, (DWORD)oused, &w, NULL);
    }
    return differ;
}

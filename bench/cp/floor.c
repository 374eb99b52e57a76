/* The floor for cp: what the platform itself costs.
 *   floor -bare SOURCE TARGET   one CopyFileA
 *   floor SOURCE TARGET         a file: CopyFileA, then the three calls a plain
 *                               copy needs (set the times through a handle,
 *                               read and set the attributes); a directory: the
 *                               same per file over a FindFirstFileA walk, with
 *                               CreateDirectoryA per directory. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static int copy_one(const char *s, const char *t)
{
    if (!CopyFileA(s, t, FALSE))
        return 1;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    HANDLE h = CreateFileA(t, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                           OPEN_EXISTING, 0, NULL);
    if (h != INVALID_HANDLE_VALUE) {
        SetFileTime(h, NULL, &now, &now);
        CloseHandle(h);
    }
    DWORD a = GetFileAttributesA(t);
    SetFileAttributesA(t, (a & FILE_ATTRIBUTE_COMPRESSED) | FILE_ATTRIBUTE_ARCHIVE);
    return 0;
}

static int copy_dir(const char *s, const char *t)
{
    char pattern[MAX_PATH], from[MAX_PATH], to[MAX_PATH];
    int failed = 0;
    CreateDirectoryA(t, NULL);
    snprintf(pattern, sizeof pattern, "%s\\*.*", s);
    WIN32_FIND_DATAA d;
    HANDLE f = FindFirstFileA(pattern, &d);
    if (f == INVALID_HANDLE_VALUE)
        return 1;
    do {
        if (!strcmp(d.cFileName, ".") || !strcmp(d.cFileName, ".."))
            continue;
        snprintf(from, sizeof from, "%s\\%s", s, d.cFileName);
        snprintf(to, sizeof to, "%s\\%s", t, d.cFileName);
        if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            failed |= copy_dir(from, to);
        else
            failed |= copy_one(from, to);
    } while (FindNextFileA(f, &d));
    FindClose(f);
    return failed;
}

int main(int argc, char **argv)
{
    if (argc == 4 && !strcmp(argv[1], "-bare"))
        return !CopyFileA(argv[2], argv[3], FALSE);
    if (argc != 3)
        return 2;
    DWORD a = GetFileAttributesA(argv[1]);
    if (a == INVALID_FILE_ATTRIBUTES)
        return 1;
    return (a & FILE_ATTRIBUTE_DIRECTORY) ? copy_dir(argv[1], argv[2]) : copy_one(argv[1], argv[2]);
}

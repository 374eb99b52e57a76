#include "runtime/fs/confstr.h"
#include "runtime/base/errno.h"
#include "runtime/base/platform.h"
#include "runtime/base/rootdir.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

// "/norvnt;" and two folders of up to MAX_PATH characters each, or the
// Windows folder twice and "/COMMAND".
char default_path[16 + 3 * MAX_PATH];

void append(char *&at, const char *text)
{
    size_t n = strlen(text);
    memcpy(at, text, n);
    at += n;
}

// One of the system's folders; empty when the call fails or the folder
// does not fit (the call then answers with the size it needs): left out
// rather than cut.
void folder(UINT (WINAPI *query)(LPSTR, UINT), char *out, UINT size)
{
    UINT n = query(out, size);
    if (n == 0 || n >= size)
        out[0] = '\0';
}

// The installation folder, then the system's own folders, with "/" as the
// only separator.
const char *build_default_path()
{
    char system_dir[MAX_PATH + 1], windows_dir[MAX_PATH + 1];
    folder(GetWindowsDirectoryA, windows_dir, sizeof windows_dir);
    char *at = default_path;
    append(at, "/norvnt;");
    if (is_win95()) {
        append(at, windows_dir);
        append(at, ";");
        append(at, windows_dir);
        append(at, "/COMMAND");
    } else {
        folder(GetSystemDirectoryA, system_dir, sizeof system_dir);
        append(at, system_dir);
        append(at, ";");
        append(at, windows_dir);
    }
    *at = '\0';
    for (char *p = default_path; p < at; ++p)
        if (*p == '\\')
            *p = '/';
    return default_path;
}

} // namespace

size_t config_string(unsigned number, char *buffer, size_t length)
{
    const char *text = nullptr;
    bool under_root = true;
    switch (number) {
    case 0: text = build_default_path(); break;
    case 1: text = "/norvnt/sh.exe"; break;
    case 2: case 3: case 4: text = "/etc"; break;
    case 5: text = "/etc/nls"; break;
    case 6: text = "/usr/spool"; break;
    case 7: text = "/tmp"; break;
    case 8: text = "nul"; under_root = false; break;
    case 9: text = is_win95() ? "con" : "CONIN$"; under_root = false; break;
    case 10: text = "/norvnt"; break;
    default:
        errno = W_INVALID_FUNCTION;
        return 0;
    }
    if (under_root)
        text = rootdir_path(text);
    size_t n = strlen(text);
    if (length) {
        size_t copied = n < length - 1 ? n : length - 1;
        memcpy(buffer, text, copied);
        buffer[copied] = '\0';
    }
    return n + 1;
}

} // namespace norv

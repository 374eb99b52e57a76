/*
 * Holds the process-wide error number and turns Win32 failures into it: errno_from_win32 reads
 * GetLastError and passes the code through map_win32_error. system_text picks a message module by
 * code range and asks FormatMessageA for the text. The text goes either into the caller's buffer
 * or into an allocation kept in held_text until the next unbuffered call. The text is then
 * converted to OEM in place through CharToOemA, which is found on first use.
 */
#include "runtime/base/errno.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

int errno;

int map_win32_error(unsigned long code)
{
    // Five codes are remapped; every other code passes through unchanged.
    switch (code) {
    case ERROR_INVALID_NAME:         return ERROR_FILE_NOT_FOUND;
    case ERROR_BAD_PATHNAME:         return ERROR_FILE_NOT_FOUND;
    case ERROR_FILENAME_EXCED_RANGE: return E_NAMETOOLONG;
    case ERROR_DIRECTORY:            return ERROR_PATH_NOT_FOUND;
    case ERROR_FILE_EXISTS:          return ERROR_ALREADY_EXISTS;
    default:                         return (int)code;
    }
}

int errno_from_win32()
{
    errno = map_win32_error(GetLastError());
    return -1;
}

// ---- system error text ------------------------------------------------------

namespace {

char *held_text;  // FormatMessageA's text, released at the next call

// Texts of network and internet errors live in modules of their own.
const char *message_module(int n)
{
    // Codes 2100-2999 use netmsg.dll, 10000-11999 use wsock32.dll, and 12000 upwards use
    // wininet.dll. Any other code uses only the system table.
    if (n >= 2100 && n <= 2999)
        return "netmsg.dll";
    if (n >= 10000 && n <= 11999)
        return "wsock32.dll";
    if (n >= 12000)
        return "wininet.dll";
    return nullptr;
}

// CharToOemA is looked up on first use: importing USER32 would slow down
// the start of every process.
using CharToOemFn = BOOL(WINAPI *)(LPCSTR, LPSTR);

CharToOemFn char_to_oem()
{
    static bool looked;
    static CharToOemFn fn;
    if (!looked) {
        // Set before the lookup, so a failed lookup is not retried. fn then stays null and no
        // conversion happens.
        looked = true;
        if (HMODULE user32 = LoadLibraryA("user32.dll"))
            fn = reinterpret_cast<CharToOemFn>(
                reinterpret_cast<void (*)()>(GetProcAddress(user32, "CharToOemA")));
    }
    return fn;
}

} // namespace

void release_system_text()
{
    if (held_text) {
        LocalFree(held_text);
        held_text = nullptr;
    }
}

const char *system_text(int n, char *buffer, size_t size)
{
    // Only an unbuffered call frees the previous text; a buffered call leaves it held.
    if (!buffer)
        release_system_text();
    if (n < 0)
        return "Unknown error";
    if (n == 1106)
        return "Unsupported block size on write, or incorrect block size on read";

    const char *name = message_module(n);
    HMODULE module = name ? LoadLibraryExA(name, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
    static const char *const inserts[] = {"%1", "%2", "%3"};
    DWORD flags = FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM |
                  FORMAT_MESSAGE_MAX_WIDTH_MASK | (module ? FORMAT_MESSAGE_FROM_HMODULE : 0);
    char *text = nullptr;
    DWORD len;
    if (buffer) {
        // A zero size skips FormatMessageA and ends in "Unknown error".
        len = size ? FormatMessageA(flags, module, DWORD(n), 0, buffer, DWORD(size),
                                    reinterpret_cast<va_list *>(const_cast<char **>(inserts)))
                   : 0;
        text = buffer;
    } else {
        len = FormatMessageA(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER, module, DWORD(n), 0,
                             reinterpret_cast<LPSTR>(&text), 0,
                             reinterpret_cast<va_list *>(const_cast<char **>(inserts)));
        // Keeps the text only when FormatMessageA succeeded, so the next unbuffered call frees it.
        held_text = len ? text : nullptr;
    }
    if (module)
        FreeLibrary(module);
    if (!len || !text)
        return "Unknown error";
    // Without CharToOemA the text is returned in the ANSI code page.
    if (CharToOemFn to_oem = char_to_oem())
        to_oem(text, text);
    return text;
}

} // namespace norv

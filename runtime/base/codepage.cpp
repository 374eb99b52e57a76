// WC_NO_BEST_FIT_CHARS with a default character of our own: the used-default
// flag then says exactly whether every character was spelled, and the ones
// that were not stay recognisable. The Windows 95 family may not know the
// flag (ERROR_INVALID_FLAGS); there the conversion runs without it.
#include "runtime/base/codepage.h"
#include "runtime/base/names.h"
#include "runtime/base/platform.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

const char UNSPELLABLE[2] = {NAME_UNSPELLABLE, 0};

int convert(const wchar_t *wide, int length, char *out, int size, bool *exact)
{
    BOOL used = FALSE;
    int n = 0;
    if (length != 0) {
        n = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide, length, out, size - 1,
                                UNSPELLABLE, &used);
        if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS)
            n = WideCharToMultiByte(CP_OEMCP, 0, wide, length, out, size - 1, UNSPELLABLE, &used);
        if (n == 0)
            return -1;
    }
    out[n] = 0;
    *exact = !used;
    return n;
}

// Wide answers longer than this are longer than any name the narrow file
// calls take.
enum { WIDE_MAX = 1024 };

unsigned long narrow_answer(const wchar_t *wide, DWORD got, unsigned long size, char *out)
{
    if (got == 0)
        return 0;
    if (got >= WIDE_MAX)
        return got + 1;  // an upper bound of what the narrow form needs
    char local[2 * WIDE_MAX + 1];
    bool exact;
    int n = convert(wide, int(got), local, sizeof local, &exact);
    if (n < 0)
        return 0;
    if (!exact) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if ((unsigned long)n + 1 > size)
        return (unsigned long)n + 1;
    memcpy(out, local, size_t(n) + 1);
    return (unsigned long)n;
}

} // namespace

int oem_from_wide(const wchar_t *wide, int length, char *out, int size, bool *exact)
{
    if (length < 0)
        for (length = 0; wide[length]; ++length) {
        }
    return size > 0 ? convert(wide, length, out, size, exact) : -1;
}

int oem_from_ansi(const char *ansi, int length, char *out, int size, bool *exact)
{
    if (length < 0)
        length = int(strlen(ansi));
    if (length == 0 || size <= 0)
        return size > 0 ? convert(nullptr, 0, out, size, exact) : -1;
    wchar_t local[WIDE_MAX];
    wchar_t *wide = length <= WIDE_MAX ? local
                                       : static_cast<wchar_t *>(HeapAlloc(GetProcessHeap(), 0,
                                                                          size_t(length) * 2));
    if (!wide)
        return -1;
    int units = MultiByteToWideChar(CP_ACP, 0, ansi, length, wide, length);
    int n = units ? convert(wide, units, out, size, exact) : -1;
    if (wide != local)
        HeapFree(GetProcessHeap(), 0, wide);
    return n;
}

int wide_from_oem(const char *oem, wchar_t *out, int size)
{
    if (size <= 0)
        return -1;
    int n = *oem ? MultiByteToWideChar(CP_OEMCP, 0, oem, -1, out, size) : 1;
    if (n == 0)
        return -1;
    out[n - 1] = 0;
    return n - 1;
}

unsigned long full_path_name(const char *name, unsigned long size, char *out)
{
    if (is_win95())
        return GetFullPathNameA(name, DWORD(size), out, nullptr);
    wchar_t wide_name[WIDE_MAX], full[WIDE_MAX];
    if (wide_from_oem(name, wide_name, WIDE_MAX) < 0) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    return narrow_answer(full, GetFullPathNameW(wide_name, WIDE_MAX, full, nullptr), size, out);
}

unsigned long current_directory(unsigned long size, char *out)
{
    if (is_win95())
        return GetCurrentDirectoryA(DWORD(size), out);
    wchar_t wide[WIDE_MAX];
    return narrow_answer(wide, GetCurrentDirectoryW(WIDE_MAX, wide), size, out);
}

} // namespace norv

#include "runtime/start/startup.h"
#include "runtime/start/argv.h"
#include "runtime/base/codepage.h"
#include "runtime/base/ctype.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/match/glob.h"
#include "runtime/base/heap.h"
#include "runtime/base/names.h"
#include "runtime/base/pathchar.h"
#include "runtime/base/number.h"
#include "runtime/base/platform.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"
#include "runtime/msg/diag.h"

namespace norv {

namespace {

// ---- start-up failure -------------------------------------------------------

[[noreturn]] void startup_failed()
{
    static const char text[] = "_main: memory allocation error during startup.\r\n";
    DWORD n;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, sizeof text - 1, &n, nullptr);
    _exit(127);
}

// A vector whose size comes from outside (the argument block's count, the
// number of environment entries): one that cannot be had is the start-up
// failure, never an exception.
template <class T> T *alloc_vector(size_t slots)
{
    if (slots > SIZE_MAX / sizeof(T))
        startup_failed();
    T *p = static_cast<T *>(try_realloc(nullptr, slots * sizeof(T)));
    if (!p)
        startup_failed();
    return p;
}

char *copy_or_fail(const char *s)
{
    char *p = strdup(s);
    if (!p)
        startup_failed();
    return p;
}

// ---- argument block ---------------------------------------------------------

// A mapped argument block that is meant for this process, with its strings
// checked to lie inside the view.
struct ArgBlock {
    const char *base = nullptr;
    int argc = 0;
};

uint32_t read32(const char *p)
{
    const unsigned char *u = (const unsigned char *)p;
    return u[0] | u[1] << 8 | u[2] << 16 | (uint32_t)u[3] << 24;
}

// Maps the block named by the text after "NORVARGS=". A handle that is not a
// mapping, a view that fails, a block for another process, or a count whose
// strings would run past the end of the view all make the block invalid.
bool map_argument_block(const char *hex, ArgBlock *out)
{
    char *end;
    unsigned long value = (unsigned long)strtol(hex, &end, 16);
    HANDLE h = (HANDLE)(uintptr_t)(uint32_t)value;
    const char *view = static_cast<const char *>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!view)
        return false;
    MEMORY_BASIC_INFORMATION mi;
    size_t size = VirtualQuery(view, &mi, sizeof mi) ? mi.RegionSize : 0;
    bool ok = size >= 20 && read32(view + 8) == GetCurrentProcessId();
    if (ok) {
        uint32_t argc = read32(view + 16);
        ok = argc < 0x7FFFFFFF;  // argc + 1 slots must fit an int
        const char *p = view + 20, *limit = view + size;
        for (uint32_t i = 0; ok && i < argc; ++i) {
            const char *nul = static_cast<const char *>(memchr(p, 0, (size_t)(limit - p)));
            if (!nul)
                ok = false;
            else
                p = nul + 1;
        }
        if (ok) {
            out->base = view;
            out->argc = (int)argc;
            return true;
        }
    }
    UnmapViewOfFile(view);
    return false;
}

// ---- environment ----------------------------------------------------------

bool starts_with(const char *s, const char *prefix)
{
    return !strncmp(s, prefix, strlen(prefix));
}

struct EnvScan {
    int arg_entries = 0;
    int drive_entries = 0;
    int ordinary = 0;
    const char *upper_path = nullptr;  // "PATH=..."
    const char *mixed_path = nullptr;  // "Path=..."
    bool have_block = false;
    ArgBlock block;
};

void scan_environment(const char *env, EnvScan *s)
{
    for (const char *e = env; *e; e += strlen(e) + 1) {
        if (*e == '~') {
            ++s->arg_entries;
        } else if (*e == '=') {
            ++s->drive_entries;
        } else if (starts_with(e, "NORVARGS=")) {
            if (s->have_block)
                UnmapViewOfFile(s->block.base);
            s->have_block = map_argument_block(e + 9, &s->block);
        } else {
            ++s->ordinary;
            if (starts_with(e, "PATH="))
                s->upper_path = e;
            else if (starts_with(e, "Path="))
                s->mixed_path = e;
        }
    }
}

// ---- environment in the file functions' code page -------------------------

size_t block_length(const char *block)
{
    const char *e = block;
    while (*e)
        e += strlen(e) + 1;
    return size_t(e - block) + 1;
}

// The environment block converted exactly into the OEM code page, from its
// wide form on the NT family and from the ANSI one on the Windows 95 family;
// a character that cannot be spelled stays NAME_UNSPELLABLE. The "~" entries
// are the parent's bytes and are taken as they are.
char *environment_block()
{
    char *ansi = GetEnvironmentStringsA();
    if (!ansi)
        startup_failed();
    wchar_t *wide = is_win95() ? nullptr : GetEnvironmentStringsW();
    size_t wide_units = 0;
    if (wide)
        for (const wchar_t *w = wide; *w || w[1]; ++w)
            ++wide_units;
    size_t ansi_bytes = block_length(ansi);
    if (wide_units + ansi_bytes > 0x10000000)
        startup_failed();
    size_t size = 2 * (wide_units + ansi_bytes) + 2;
    char *block = alloc_vector<char>(size);
    char *out = block;
    const wchar_t *w = wide;
    for (const char *a = ansi; *a; a += strlen(a) + 1) {
        size_t a_len = strlen(a);
        int w_len = 0;
        if (w)
            while (w[w_len])
                ++w_len;
        int room = int(size - size_t(out - block) - 1);
        bool exact;
        int n;
        if (*a == '~') {
            memcpy(out, a, a_len + 1);
            n = int(a_len);
        } else if (w) {
            n = oem_from_wide(w, w_len, out, room, &exact);
        } else {
            n = oem_from_ansi(a, int(a_len), out, room, &exact);
        }
        if (n < 0)
            startup_failed();
        out += n + 1;
        if (w)
            w += w_len + 1;
    }
    *out = 0;
    if (wide)
        FreeEnvironmentStringsW(wide);
    FreeEnvironmentStringsA(ansi);
    return block;
}

// ---- argument vector from the command line ----------------------------------

// Entries a wildcard would have matched but that cannot be handed on (see
// names.h): never matched, reported before main runs, and a run that
// otherwise succeeds fails.
glob_t refused_entries;

int note_refused(const char *path, int)
{
    if (path_fault(path) != 0 &&
        (refused_entries.gl_pathv || glob_init(&refused_entries, 4) == 0))
        glob_append(&refused_entries, path);
    return 0;  // a directory that cannot be read is passed over, as ever
}

// Reports the refused entries under the program's name as its command line
// gives it (the base name without an extension): main names the utility
// only later.
void report_refused(const char *program)
{
    if (!refused_entries.gl_pathc)
        return;
    const char *base = program;
    for (const char *p = program; *p; ++p)
        if (is_separator(*p) || *p == ':')
            base = p + 1;
    char *name = copy_or_fail(base);
    if (char *dot = strrchr(name, '.'))
        *dot = 0;
    utility_name = name;
    for (size_t i = 0; i < refused_entries.gl_pathc; ++i) {
        errno = path_fault(refused_entries.gl_pathv[i]);
        report_error("%s", refused_entries.gl_pathv[i]);
    }
}

struct Words {
    glob_t vector;
    char *oem;  // the current word in the OEM code page
    int oem_size;
};

// A word is expanded only when it has an unquoted wildcard and every
// character of it could be spelled: an unspellable one is never a pattern,
// and the word is passed on literally.
int add_converted(Words *w, int n, bool exact, int wildcards)
{
    if (n < 0)
        return -1;
    if (wildcards && exact)
        return glob(w->oem, GLOB_APPEND | GLOB_NOCHECK, note_refused, &w->vector) ? -1 : 0;
    return glob_append(&w->vector, w->oem);
}

int add_wide_word(void *ctx, const char16_t *word, int wildcards)
{
    Words *w = static_cast<Words *>(ctx);
    bool exact;
    int n = oem_from_wide(reinterpret_cast<const wchar_t *>(word), -1, w->oem, w->oem_size, &exact);
    return add_converted(w, n, exact, wildcards);
}

int add_ansi_word(void *ctx, const char *word, int wildcards)
{
    Words *w = static_cast<Words *>(ctx);
    bool exact;
    int n = oem_from_ansi(word, -1, w->oem, w->oem_size, &exact);
    return add_converted(w, n, exact, wildcards);
}

// Splits the command line (the wide one on the NT family, so that only a
// real quotation mark quotes) into the argument vector.
void split_into(glob_t *out, const char *narrow, const wchar_t *wide)
{
    size_t units = wide ? 0 : strlen(narrow);
    if (wide)
        while (wide[units])
            ++units;
    if (units > 0x10000000)
        startup_failed();
    Words w;
    w.oem_size = int(2 * units + 1);
    w.oem = alloc_vector<char>(size_t(w.oem_size));
    int r;
    if (glob_init(&w.vector, 8) < 0)
        startup_failed();
    if (wide) {
        char16_t *scratch = alloc_vector<char16_t>(units + 1);
        r = split_command_line(reinterpret_cast<const char16_t *>(wide), scratch, add_wide_word, &w);
        free(scratch);
    } else {
        char *scratch = alloc_vector<char>(units + 1);
        r = split_command_line(narrow, scratch, add_ansi_word, &w);
        free(scratch);
    }
    if (r != 0 || glob_append(&w.vector, nullptr) < 0)
        startup_failed();
    free(w.oem);
    *out = w.vector;
}

LONG WINAPI end_on_exception(EXCEPTION_POINTERS *ep)
{
    // The system's own filter would let the process handle the exception;
    // it ends with the exception code as its status.
    _exit((int)ep->ExceptionRecord->ExceptionCode);
}

} // namespace

void _main()
{
    SetUnhandledExceptionFilter(end_on_exception);
    if (fd_table_init() < 0)
        startup_failed();
    SetFileApisToOEM();

    const char *cmdline = GetCommandLineA();
    const wchar_t *wide_cmdline = is_win95() ? nullptr : GetCommandLineW();
    bool announced;
    if (wide_cmdline) {
        const wchar_t *p = wide_cmdline;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        announced = *p == '\t';
    } else {
        announced = cmdline[strcspn(cmdline, " \t")] == '\t';
    }

    char *env = environment_block();
    EnvScan scan;
    scan_environment(env, &scan);

    enum { FROM_COMMAND_LINE, FROM_BLOCK, FROM_ENTRIES } source = FROM_COMMAND_LINE;
    if (scan.have_block)
        source = FROM_BLOCK;
    else if (announced && scan.arg_entries > 0)
        source = FROM_ENTRIES;
    if (source != FROM_COMMAND_LINE)
        SetErrorMode(SetErrorMode(0) | SEM_NOGPFAULTERRORBOX);

    int argc = 0;
    char **argv = nullptr;
    if (source == FROM_BLOCK) {
        argc = scan.block.argc;
        argv = alloc_vector<char *>((size_t)argc + 1);
        const char *p = scan.block.base + 20;
        for (int i = 0; i < argc; ++i) {
            argv[i] = copy_or_fail(p);
            p += strlen(p) + 1;
        }
    } else if (source == FROM_ENTRIES) {
        argc = scan.arg_entries;
        argv = alloc_vector<char *>((size_t)argc + 1);
    }

    drive_dirs = alloc_vector<char *>((size_t)scan.drive_entries + 1);
    environ = alloc_vector<char *>((size_t)scan.ordinary + 1);
    int nargs = 0, ndrives = 0, nenv = 0;
    for (const char *e = env; *e; e += strlen(e) + 1) {
        if (*e == '~') {
            if (source == FROM_ENTRIES)
                argv[nargs++] = copy_or_fail(e + 1);
        } else if (*e == '=') {
            drive_dirs[ndrives++] = copy_or_fail(e);
        } else if (starts_with(e, "NORVARGS=") || !strncasecmp(e, "path=", 5)) {
            continue;
        } else {
            environ[nenv++] = copy_or_fail(e);
        }
    }
    if (const char *path = scan.upper_path ? scan.upper_path : scan.mixed_path) {
        char *copy = copy_or_fail(path);
        memcpy(copy, "PATH", 4);
        environ[nenv++] = copy;
    }

    if (source == FROM_COMMAND_LINE) {
        glob_t words;
        split_into(&words, cmdline, wide_cmdline);
        argv = words.gl_pathv;
        argc = (int)words.gl_pathc - 1;
    }
    free(env);
    if (argc > 0)
        report_refused(argv[0]);
    int status = main(argc, argv, environ);
    exit(status == 0 && refused_entries.gl_pathc ? 1 : status);
}

} // namespace norv

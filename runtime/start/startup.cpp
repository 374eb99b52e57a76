#include "runtime/start/startup.h"
#include "runtime/start/argv.h"
#include "runtime/base/ctype.h"
#include "runtime/io/fd.h"
#include "runtime/match/glob.h"
#include "runtime/base/heap.h"
#include "runtime/base/number.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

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

// ---- argument vector from the command line ----------------------------------

int add_word(void *ctx, const char *word, int wildcards)
{
    glob_t *g = static_cast<glob_t *>(ctx);
    if (wildcards)
        return glob(word, GLOB_APPEND | GLOB_NOCHECK, nullptr, g) ? -1 : 0;
    return glob_append(g, word);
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
    const char *first_blank = cmdline + strcspn(cmdline, " \t");
    bool announced = *first_blank == '\t';

    char *env = GetEnvironmentStringsA();
    if (!env)
        startup_failed();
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
        char *scratch = static_cast<char *>(malloc(strlen(cmdline) + 1));
        if (!scratch || glob_init(&words, 8) < 0 ||
            split_command_line(cmdline, scratch, add_word, &words) != 0 ||
            glob_append(&words, nullptr) < 0)
            startup_failed();
        free(scratch);
        argv = words.gl_pathv;
        argc = (int)words.gl_pathc - 1;
    }
    FreeEnvironmentStringsA(env);
    exit(main(argc, argv, environ));
}

} // namespace norv

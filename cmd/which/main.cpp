// which [-a] command ...
// Prints, for each command, the file the command interpreter would run:
// the name in the current folder, then in each folder of the search path,
// with ".com", ".exe", ".bat" and ".cmd" added to a name without extension.
// -a prints every match instead of the first.
#include "search.h"

#include "runtime/msg/messages.h"
#include "runtime/fs/confstr.h"
#include "runtime/start/getopt.h"
#include "runtime/base/heap.h"
#include "runtime/msg/locale.h"
#include "runtime/base/process.h"
#include "runtime/fs/stat.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

enum : int {
    FOUND_EXIT = 0,      // every command found
    NOT_FOUND_EXIT = 1,  // some command not found; also usage and no memory
};

constexpr size_t DEFAULT_PATH_SIZE = 260;

int all_flag;     // count of -a
int match_count;  // matches printed for the command being searched
CandidateBuffer candidates;

int usage()
{
    printf(msg_lookup(2014, "Usage: which [-a] command ...\n", "U"));
    return NOT_FOUND_EXIT;
}

[[noreturn]] void no_buffer()
{
    report_error(msg_lookup(214, "cannot allocate buffer", "E"));
    exit(NOT_FOUND_EXIT);
}

// -1 when the candidate is no command; else prints it and gives the all
// flag (0 ends the search).
int is_command(const char *candidate)
{
    struct stat st;
    if (stat(candidate, &st) != 0 || !s_isreg(st.st_mode) || !(st.st_mode & 0111))
        return -1;
    printf("%s\n", candidate);
    ++match_count;
    return all_flag;
}

bool ends_search(const char *candidate, void *) { return is_command(candidate) == 0; }

int find_command(const char *name, const char *search_path)
{
    match_count = 0;
    if (search_command(name, search_path, candidates, ends_search, nullptr) ==
        SearchEnd::NoMemory)
        no_buffer();
    return match_count ? FOUND_EXIT : NOT_FOUND_EXIT;
}

// PATH (copied), else Path, else the system's default search path.
const char *search_path(char *default_path)
{
    if (const char *path = getenv("PATH")) {
        char *copy = strdup(path);
        if (!copy)
            report_fatal("3581##!memory allocation failure");
        return copy;
    }
    if (const char *path = getenv("Path"))
        return path;
    config_string(0, default_path, DEFAULT_PATH_SIZE);
    return default_path;
}

int run(int argc, char **argv)
{
    char *default_path = static_cast<char *>(malloc(DEFAULT_PATH_SIZE));
    if (!default_path)
        no_buffer();
    for (int c; (c = getopt(argc, argv, "a")) != -1;) {
        if (c != 'a')
            return usage();
        ++all_flag;
    }
    if (optind >= argc)
        return usage();
    const char *path = search_path(default_path);
    candidates.resize = realloc;
    int status = FOUND_EXIT;
    for (int i = optind; i < argc; ++i)
        if (find_command(argv[i], path) != FOUND_EXIT)
            status = NOT_FOUND_EXIT;
    return status;
}

} // namespace

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    utility_name = "which";
    return run(argc, argv);
}

} // namespace norv

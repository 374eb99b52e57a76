// mkdir [-m mode] [-p] directory ...
// Makes each directory; -m gives their mode (octal, or symbolic with the
// attribute letters h, a, t, c and s), -p makes missing parents and accepts
// directories that are already there.
#include "mkdir.h"
#include "mode.h"

#include "runtime/msg/messages.h"
#include "runtime/io/fd.h"
#include "runtime/start/getopt.h"
#include "runtime/base/heap.h"
#include "runtime/msg/locale.h"
#include "runtime/io/stdio.h"

namespace norv {

namespace {

int usage()
{
    fprintf(stderr, msg_lookup(974, "Usage: mkdir [-m mode] [-p] directory ...\n", "U"));
    return USAGE_EXIT;
}

struct Mode {
    ModeClause *clauses = nullptr;
    size_t count = 0;
};

// Parses the text of -m; the message (with the text) and the usage on
// failure. The clause array is sized from the text, so any mode fits.
int parse_option(const char *text, Mode &mode)
{
    free(mode.clauses);
    size_t room = mode_clauses_needed(text);
    mode.clauses = static_cast<ModeClause *>(malloc(room * sizeof(ModeClause)));
    if (!mode.clauses)
        report_fatal("3581##!memory allocation failure");
    int cmask = umask(0);  // a clause without who letters leaves these bits
    umask(cmask);
    switch (parse_mode(text, (uint32_t)cmask, mode.clauses, room, &mode.count)) {
    case ModeError::None:
        return -1;
    case ModeError::Octal:
        fprintf(stderr, msg_lookup(645, "Octal mode may contain only digits [0-7] in %s\n", "E"),
                text);
        break;
    case ModeError::Operator:
    case ModeError::TooLong:
        fprintf(stderr,
                msg_lookup(644, "Unknown or missing operator in symbolic mode \"%s\"\n", "E"),
                text);
        break;
    }
    return usage();
}

int run(int argc, char **argv)
{
    // The mask is 0 while the options are parsed, so a clause without who
    // letters affects every bit; it is put back before anything is made.
    int saved_mask = umask(0);
    Mode mode;
    bool given = false, parents = false;
    for (int c; (c = getopt(argc, argv, "m:p")) != -1;) {
        switch (c) {
        case 'm':
            if (int r = parse_option(optarg, mode); r >= 0)
                return r;
            given = true;
            break;
        case 'p': parents = true; break;
        default: return usage();
        }
    }
    if (optind >= argc)
        return usage();
    uint32_t wanted = directory_mode(mode.clauses, mode.count, given, (uint32_t)saved_mask);
    umask(saved_mask);
    int status = MADE_EXIT;
    for (int i = optind; i < argc; ++i)
        if (make_directory(argv[i], wanted, parents) != MADE_EXIT)
            status = FAIL_EXIT;
    return status;
}

} // namespace

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    utility_name = "mkdir";
    return run(argc, argv);
}

} // namespace norv

// cp [-cfimprRv] file1 [file2 ...] target
// Copies files, and with -r or -R whole trees, to a target file or into a
// target directory, through the copy engine.
#include "copyengine/copyfile.h"
#include "copyengine/copytree.h"

#include "runtime/msg/messages.h"
#include "runtime/start/getopt.h"
#include "runtime/msg/locale.h"
#include "runtime/io/stdio.h"

namespace norv {

namespace {

const char LETTERS[] = "cfimprRv";

// cp's step for one file: tell, refuse a copy onto itself, ask, copy.
int copy_step(const char *source, const struct stat *st, const char *target,
              const struct stat *target_st)
{
    if (copy_options & COPY_VERBOSE)
        printf("%s -> %s\n", source, target);
    if (target_st && s_isreg(st->st_mode) && same_file(source, target)) {
        fprintf(stderr, msg_string("2977##%s: source \"%s\" and target \"%s\" are identical\n"),
                utility_name, source, target);
        return 1;
    }
    if ((copy_options & COPY_INTERACTIVE) && target_st && ask_yes(target, "? ") != 1)
        return COPY_DECLINED;
    return copy_file(source, st, target, target_st);
}

const CopyProgram CP = {LETTERS, copy_step, false};

} // namespace

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    utility_name = "cp";
    copy_options = 0;
    copy_force_retries = true;
    opterr = 0;
    optind = 0;
    for (int c; (c = getopt(argc, argv, LETTERS)) != -1;) {
        switch (c) {
        case 'c': copy_options |= COPY_REMOVABLE; break;
        case 'f': copy_options |= COPY_FORCE; break;
        case 'i': copy_options |= COPY_INTERACTIVE; break;
        case 'm': copy_options |= COPY_TIMES; break;
        case 'p': copy_options |= COPY_PERMS | COPY_TIMES; break;
        case 'r': copy_options |= COPY_RECURSIVE; break;
        case 'R': copy_options |= COPY_RECURSIVE | COPY_SPECIAL; break;
        case 'v': copy_options |= COPY_VERBOSE; break;
        default:
            report_warning(msg_string("241##Unknown option \"-%c\""), optopt);
            return copy_usage(LETTERS);
        }
    }
    return copy_driver(argc, argv, optind, CP);
}

} // namespace norv

// mv [-firRv] file1 [file2 ...] target
// Moves or renames files and directories: to a target name, or into a
// target directory. Within a drive it renames; across drives it copies and
// deletes, through the copy engine.
#include "copyengine/copyfile.h"
#include "copyengine/copytree.h"
#include "copyengine/move.h"

#include "runtime/msg/messages.h"
#include "runtime/io/fd.h"
#include "runtime/start/getopt.h"
#include "runtime/msg/locale.h"

namespace norv {

namespace {

const char LETTERS[] = "firRv";

const CopyProgram MV = {LETTERS, move_entry, true};

} // namespace

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    copy_options = 0;
    copy_force_retries = false;
    utility_name = "mv";
    stdin_is_terminal = isatty(0) != 0;
    opterr = 0;
    optind = 0;
    for (int c; (c = getopt(argc, argv, LETTERS)) != -1;) {
        switch (c) {
        case 'f':
            copy_options = (copy_options | COPY_FORCE) & ~(uint32_t)COPY_INTERACTIVE;
            break;
        case 'i':
            copy_options = (copy_options | COPY_INTERACTIVE) & ~(uint32_t)COPY_FORCE;
            break;
        case 'r':
        case 'R':
            break;  // directories are always moved whole
        case 'v':
            copy_options |= COPY_VERBOSE;
            break;
        default:
            report_warning(msg_string("241##Unknown option \"-%c\""), optopt);
            return copy_usage(LETTERS);
        }
    }
    return copy_driver(argc, argv, optind, MV);
}

} // namespace norv

// Runs getopt over its own arguments and reports every step on standard
// output, one line: the results separated by spaces ("c" or "c=argument"),
// then "end@<optind>". getopt's own messages go to standard error.
//   GETOPT_OPTS    the option string
//   GETOPT_OPTERR  "0" sets opterr to 0
#include "runtime/start/getopt.h"
#include "runtime/msg/locale.h"
#include "runtime/base/process.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    const char *opts = getenv("GETOPT_OPTS");
    const char *err = getenv("GETOPT_OPTERR");
    if (err && !strcmp(err, "0"))
        opterr = 0;
    for (int c; (c = getopt(argc, argv, opts ? opts : "")) != -1;) {
        printf("%c", c);
        if (optarg)
            printf("=%s", optarg);
        printf(" ");
    }
    printf("end@%d\n", optind);
    return 0;
}

} // namespace norv

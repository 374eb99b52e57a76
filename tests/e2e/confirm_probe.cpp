// Asks N questions on standard error the way the copy engine does (the
// prompt without a line feed, a 255-byte fgets from standard input, the
// answer classified by yes_or_no) and prints, for each, one line on
// standard output: the answer (1, 0 or -1) and the line read, with CR, LF
// and Ctrl-Z shown as \r, \n and \z; "EOF" when fgets returned NULL.
//   confirm_probe N
#include "runtime/match/confirm.h"
#include "runtime/msg/locale.h"
#include "runtime/base/number.h"
#include "runtime/io/stdio.h"

namespace norv {

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    int questions = argc > 1 ? (int)strtol(argv[1], nullptr, 10) : 1;
    for (int i = 1; i <= questions; ++i) {
        fprintf(stderr, "question %d? ", i);
        char line[256];
        bool got = fgets(line, 255, stdin) != nullptr;
        if (!got)
            line[0] = '\0';
        printf("%d ", yes_or_no(line));
        if (!got)
            printf("EOF");
        for (const char *p = line; *p; ++p) {
            if (*p == '\r')
                printf("\\r");
            else if (*p == '\n')
                printf("\\n");
            else if (*p == 26)
                printf("\\z");
            else
                putchar(*p);
        }
        printf("\n");
    }
    return 0;
}

} // namespace norv

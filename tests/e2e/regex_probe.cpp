// Compiles one expression and runs it against one subject:
//   regex_probe [-E] [-i] [-n] [-N] [-b] [-e] [-w] PATTERN SUBJECT
// -E extended, -i ignore case, -n newline-sensitive, -w whole string, -N no
// submatch reporting, -b the string start is not a line start, -e the
// string end is not a line end. Prints one line: "C<code>" when regcomp
// fails, "NOMATCH", "E<code>" for another regexec error, or the ten slots
// as "(so,eo)" pairs with "(?,?)" for an unset group. Status 0 whenever
// the program itself worked, 2 for a usage error.
#include "runtime/start/getopt.h"
#include "runtime/match/regex.h"
#include "runtime/io/stdio.h"

namespace norv {

int main(int argc, char **argv, char **)
{
    int cflags = 0, eflags = 0;
    for (int c; (c = getopt(argc, argv, "EinNbew")) != -1;) {
        switch (c) {
        case 'E': cflags |= REG_EXTENDED; break;
        case 'i': cflags |= REG_ICASE; break;
        case 'n': cflags |= REG_NEWLINE; break;
        case 'N': cflags |= REG_NOSUB; break;
        case 'w': cflags |= REG_WHOLE; break;
        case 'b': eflags |= REG_NOTBOL; break;
        case 'e': eflags |= REG_NOTEOL; break;
        default: return 2;
        }
    }
    if (argc - optind != 2) {
        fprintf(stderr, "usage: regex_probe [-EinNbew] pattern subject\n");
        return 2;
    }
    regex_t re;
    int r = regcomp(&re, argv[optind], cflags);
    if (r) {
        printf("C%d\n", r);
        return 0;
    }
    regmatch_t slots[10];
    for (regmatch_t &m : slots)
        m = regmatch_t{nullptr, nullptr, -1, -1};
    r = regexec(&re, argv[optind + 1], 10, slots, eflags);
    if (r == REG_NOMATCH)
        printf("NOMATCH\n");
    else if (r)
        printf("E%d\n", r);
    else {
        // With -N the records are left as they were: all unset.
        for (regmatch_t &m : slots) {
            if (m.rm_so < 0)
                printf("(?,?)");
            else
                printf("(%d,%d)", m.rm_so, m.rm_eo);
        }
        printf("\n");
    }
    regfree(&re);
    return 0;
}

} // namespace norv

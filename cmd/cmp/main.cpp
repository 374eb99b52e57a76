// cmp [-blsx] file1 file2 [seek1 [seek2]]
// Compares two files and tells where they first differ (or, with -l, lists
// every differing byte; with -s, answers only through the exit status).
#include "cmp.h"
#include "scan.h"

#include "runtime/msg/messages.h"
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/start/getopt.h"
#include "runtime/msg/locale.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

int usage()
{
    fprintf(stderr, msg_lookup(3600, "Usage: cmp [-blsx] file1 file2 [seek1 [seek2]]\n", "U"));
    return USAGE_EXIT;
}

// Converts an offset operand; prints the message and gives TROUBLE_EXIT for
// a bad one, -1 when it is good.
int offset_operand(const char *text, uint32_t *value)
{
    switch (parse_offset(text, value)) {
    case OffsetParse::Ok:
        return -1;
    case OffsetParse::Malformed:
        report_warning("3640##Badly formed number in \"%s\"", text);
        errno = W_INVALID_FUNCTION;
        return TROUBLE_EXIT;
    case OffsetParse::OutOfRange:
        break;
    }
    report_warning("3639##Number \"%s\" not in range %lu..%lu", text, 0u, 4294967295u);
    errno = E_RANGE;
    return TROUBLE_EXIT;
}

int open_operand(CmpFile &f, const CmpOptions &opt)
{
    f.fd = strcmp(f.name, "-") ? open(f.name, O_RDONLY) : 0;
    return f.fd < 0 ? report_trouble(f, opt) : -1;
}

int run(int argc, char **argv)
{
    CmpOptions opt;
    for (int c; (c = getopt(argc, argv, "blsx")) != -1;) {
        switch (c) {
        case 'b': opt.buffer_size = 512; break;
        case 'l': opt.list = true; break;
        case 's': opt.silent = true; break;
        case 'x': opt.hex = true; break;
        default: return usage();
        }
    }
    int operands = argc - optind;
    if (operands < 2 || operands > 4) {
        report_warning("3599##too few or too many args");
        return usage();
    }
    char **op = argv + optind;
    CmpFile f1{op[0], -1}, f2{op[1], -1};
    uint32_t seek1 = 0, seek2 = 0;
    if (int r = open_operand(f1, opt); r >= 0)
        return r;
    if (int r = open_operand(f2, opt); r >= 0)
        return r;
    if (operands >= 3)
        if (int r = offset_operand(op[2], &seek1); r >= 0)
            return r;
    if (operands == 4)
        if (int r = offset_operand(op[3], &seek2); r >= 0)
            return r;
    // Both operands naming standard input name one stream: it is identical
    // to itself from the same offset.
    if (f1.fd == 0 && f2.fd == 0 && seek1 == seek2)
        return SAME_EXIT;
    if (operands >= 3)
        if (int r = skip_bytes(f1, seek1, opt); r >= 0)
            return r;
    if (operands == 4)
        if (int r = skip_bytes(f2, seek2, opt); r >= 0)
            return r;
    return compare_files(f1, f2, opt);
}

} // namespace

int main(int argc, char **argv, char **)
{
    setlocale(LC_ALL, "");
    utility_name = "cmp";
    return run(argc, argv);
}

} // namespace norv

#include "runtime/start/argv.h"

namespace norv {

int split_command_line(const char *cmdline, char *scratch, WordSink sink, void *ctx)
{
    const char *p = cmdline;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            return 0;
        char *out = scratch;
        char quote = 0;
        int wildcards = 0;
        for (; *p; ++p) {
            char c = *p;
            if (!quote) {
                if (c == ' ' || c == '\t') {
                    ++p;
                    break;
                }
                if (c == '\'' || c == '"') {
                    quote = c;
                    continue;
                }
                if (c == '*' || c == '?' || c == '[')
                    ++wildcards;
            } else if (c == quote) {
                quote = 0;
                continue;
            } else if (quote == '"' && c == '\\' && p[1] == '"') {
                ++p;
                c = '"';
            }
            *out++ = c;
        }
        *out = 0;
        if (int r = sink(ctx, scratch, wildcards))
            return r;
    }
}

} // namespace norv

/*
 * Splits a command line into words with one template for narrow and wide characters. Blanks and
 * tabs separate words, and single or double quotes group text and are removed. Inside double
 * quotes, a backslash before a quotation mark yields that mark. Each word is built in the caller's
 * scratch buffer, reused for every word, and handed to the sink.
 */
#include "runtime/start/argv.h"

namespace norv {

namespace {

template <class Char, class Sink>
int split(const Char *cmdline, Char *scratch, Sink sink, void *ctx)
{
    const Char *p = cmdline;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            return 0;
        Char *out = scratch;
        Char quote = 0;
        int wildcards = 0;
        for (; *p; ++p) {
            Char c = *p;
            if (!quote) {
                if (c == ' ' || c == '\t') {
                    ++p;
                    break;
                }
                if (c == '\'' || c == '"') {
                    quote = c;
                    continue;
                }
                // Only unquoted *, ? or [ count, so a quoted pattern reaches the sink as literal
                // text.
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

} // namespace

int split_command_line(const char *cmdline, char *scratch, WordSink sink, void *ctx)
{
    return split(cmdline, scratch, sink, ctx);
}

int split_command_line(const char16_t *cmdline, char16_t *scratch, WideWordSink sink,
                       void *ctx)
{
    return split(cmdline, scratch, sink, ctx);
}

} // namespace norv

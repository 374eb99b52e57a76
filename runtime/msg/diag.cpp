#include "runtime/msg/diag.h"
#include "runtime/msg/catalog.h"
#include "runtime/base/errno.h"
#include "runtime/base/format.h"
#include "runtime/base/names.h"
#include "runtime/msg/strerror.h"
#include "runtime/base/process.h"
#include "runtime/io/stdio.h"

namespace norv {

namespace {

int put_name()
{
    return utility_name ? fprintf(stderr, "%s: ", utility_name) : 0;
}

// The formatted text on stderr, with the names the runtime marked (see
// names.h) shown as a reader can take them: "?" for what cannot be spelled.
void shown_on_stderr(FormatSink &, const char *text, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (char c = shown_char(text[i]))
            putc(c, stderr);
}

int vprint(const char *format, va_list args)
{
    FormatSink sink;
    sink.more = shown_on_stderr;
    return format_to(sink, format, args);
}

} // namespace

int report_message(const char *format, ...)
{
    int saved = errno;
    int count = put_name();
    va_list args;
    va_start(args, format);
    count += vprint(msg_string(format), args);
    va_end(args);
    errno = saved;
    return count;
}

int report_warning(const char *format, ...)
{
    int saved = errno;
    put_name();
    va_list args;
    va_start(args, format);
    vprint(msg_string(format), args);
    va_end(args);
    int result = putc('\n', stderr);
    errno = saved;
    return result;
}

int report_error(const char *format, ...)
{
    int saved = errno;
    int count = put_name();
    va_list args;
    va_start(args, format);
    count += vprint(format, args);
    va_end(args);
    // The system text comes last: for the runtime's own codes it is a
    // catalog lookup, which may reuse the buffer the format came from.
    const char *text = strerror(saved);
    if (text && *text)
        count += fprintf(stderr, ": %s\n", text);
    else
        count += fprintf(stderr, ": error %d\n", saved);
    errno = saved;
    return count;
}

void report_fatal(const char *format, ...)
{
    int saved = errno;
    put_name();
    const char *text = msg_string(format);
    bool with_system_text = *text == '!';
    if (with_system_text)
        ++text;
    va_list args;
    va_start(args, format);
    vprint(text, args);
    va_end(args);
    if (with_system_text) {
        const char *system = strerror(saved);
        if (system && *system)
            fprintf(stderr, ": %s", system);
        else
            fprintf(stderr, ": errno = %d", saved);
    }
    putc('\n', stderr);
    errno = saved;
    exit(1);
}

} // namespace norv

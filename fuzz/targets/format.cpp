// The formatter over any format text, with arguments of the kinds that the
// format asks for (values from the input). The arguments travel as 64-bit
// slots, as the x86-64 calling convention passes every int and pointer. The
// output cut to a buffer of any size is the start of the whole output, and
// a stream's sink (a small window that moves, line feeds handed over apart)
// receives exactly the whole output.
#include <cstdarg>
#include <cstring>

#include "format_kinds.h"
#include "fuzz.h"
#include "runtime/base/format.h"

namespace {

using fuzz::Kind;
using fuzz::SLOTS;
using enum fuzz::Kind;

// A stream's sink: a window of a few bytes; `more` collects what the
// window holds, then the text it is handed, and starts a new window.
struct Stream {
    std::string got;
    char window[16];
    size_t size;
};

void collect(norv::FormatSink &sink)
{
    Stream &s = *static_cast<Stream *>(sink.owner);
    std::string stored(s.window, size_t(sink.ptr - s.window));
    fuzz::check(stored.find('\n') == std::string::npos, "a line feed stored in the window");
    s.got += stored;
    sink.ptr = s.window;
    sink.end = s.window + s.size;
}

void more(norv::FormatSink &sink, const char *text, size_t n)
{
    collect(sink);
    static_cast<Stream *>(sink.owner)->got.append(text, n);
}

int to_sink(norv::FormatSink &sink, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = norv::format_to(sink, format, args);
    va_end(args);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    size_t room = in.byte() | (in.byte() & 1) << 8;  // 0 to 511
    std::string format = in.piece();
    std::vector<Kind> kinds;
    if (!fuzz::argument_kinds(format.c_str(), kinds))
        return 0;

    std::string texts[SLOTS];
    int where[SLOTS] = {};
    uintptr_t slot[SLOTS] = {};
    for (size_t i = 0; i < kinds.size(); ++i) {
        switch (kinds[i]) {
        case INT: slot[i] = in.word(); break;
        case WIDTH: slot[i] = uintptr_t(int8_t(in.byte())) * 8; break;  // -1024 to 1016
        case TEXT:
            texts[i] = in.piece();
            slot[i] = in.byte() == 0xFF ? 0 : uintptr_t(texts[i].c_str());  // NULL now and then
            break;
        case COUNT: slot[i] = uintptr_t(&where[i]); break;
        }
    }
#define ARGS slot[0], slot[1], slot[2], slot[3], slot[4], slot[5], slot[6], slot[7], slot[8], \
             slot[9], slot[10], slot[11]
    std::vector<char> cut(room);  // exactly `room` bytes
    int n = norv::format_bounded(cut.data(), room, format.c_str(), ARGS);
    fuzz::check(n >= 0, "negative count", format);
    std::vector<char> whole(size_t(n) + 1);
    fuzz::check(norv::format_bounded(whole.data(), whole.size(), format.c_str(), ARGS) == n,
                "another count with more room", format);
    if (room) {
        size_t kept = std::min(room - 1, size_t(n));
        fuzz::check(!cut[kept] && !std::memcmp(cut.data(), whole.data(), kept),
                    "the cut output is not the start of the whole", format);
    }

    Stream stream;
    stream.size = 1 + in.byte() % sizeof stream.window;
    norv::FormatSink sink;
    sink.ptr = stream.window;
    sink.end = stream.window + stream.size;
    sink.stop_at_lf = true;
    sink.more = more;
    sink.owner = &stream;
    fuzz::check(to_sink(sink, format.c_str(), ARGS) == n, "another count on a stream", format);
    collect(sink);
    fuzz::check(stream.got == std::string(whole.data(), size_t(n)),
                "a stream receives other bytes", format);
    return 0;
}

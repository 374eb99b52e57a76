// cmp's pure pieces. The offset operand against the C library's strtoull
// where both read the same text (no "-", the whole text a number; a bare
// "0x" the C library leaves half read); the word-at-a-time comparison and
// line-feed count on exactly-sized blocks at any alignment, against plain
// loops; the listing line against snprintf.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "cmd/cmp/scan.h"
#include "fuzz.h"

namespace {

void offset(const std::string &text)
{
    uint32_t ours = 7;
    norv::OffsetParse r = norv::parse_offset(text.c_str(), &ours);
    if (text.find('-') != std::string::npos)
        return;
    const char *s = text.c_str();
    char *end = nullptr;
    (*__errno_location()) = 0;
    unsigned long long c = ::strtoull(s, &end, 0);
    bool range = (*__errno_location()) == ERANGE || c > 0xFFFFFFFFu;
    const char *digits = s + std::strspn(s, " \t\n\v\f\r+");
    if (end == s || (end == digits + 1 && (*end == 'x' || *end == 'X')))
        return;  // no number, or a bare "0x"
    if (*end) {
        fuzz::check(r == norv::OffsetParse::Malformed, "a malformed offset taken", text);
    } else if (range) {
        fuzz::check(r == norv::OffsetParse::OutOfRange, "an offset out of range taken", text);
    } else {
        fuzz::check(r == norv::OffsetParse::Ok && ours == c, "another offset than strtoull",
                    text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    uint8_t shift = in.byte() % 8;
    uint64_t byte = uint64_t(in.word()) << 32 | in.word();
    unsigned a = in.byte(), b = in.byte();
    offset(in.piece());

    // The rest twice, the second copy with a few bytes changed.
    size_t n = in.n;
    std::unique_ptr<unsigned char[]> x(new unsigned char[n + shift]), y(new unsigned char[n]);
    unsigned char *p = x.get() + shift;
    std::memcpy(p, in.p, n);
    std::memcpy(y.get(), in.p, n);
    for (size_t i = shift; i < n; i += 37 + a)
        y[i] ^= uint8_t(b | 1);
    size_t diff = 0;
    while (diff < n && p[diff] == y[diff])
        ++diff;
    fuzz::check(norv::first_difference(p, y.get(), n) == diff, "first difference");
    fuzz::check(norv::count_newlines(p, n) == size_t(std::count(p, p + n, '\n')),
                "line feed count");

    char ours[40], theirs[64];
    size_t len = norv::format_listing(ours, byte, a, b, shift & 1);
    int want = std::snprintf(theirs, sizeof theirs,
                             shift & 1 ? "%6llu  %02.2x  %02.2x\n" : "%6llu %3.3o %3.3o\n",
                             (unsigned long long)byte, a, b);
    fuzz::check(len == size_t(want) && !std::memcmp(ours, theirs, len), "listing line");
    return 0;
}

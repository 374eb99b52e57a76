// The formatter against the C library's snprintf on formats where the two
// rules agree: d i u o x X c s and "%%", the flags - + space # 0, widths,
// precisions, literal text, any buffer size. Left out: a precision on d and
// i (ours counts the sign), "-" with "0" (ours keeps the zeros), a sign flag
// on zero, both sign flags, "0" on c and s, "#" with a precision on o, and
// precision 0 on the value 0.
#include <cstring>

#include "fuzz.h"
#include "runtime/base/format.h"

namespace {

void number(std::string &f, unsigned n) { f += std::to_string(n); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    size_t room = in.byte() * 16u;
    std::string f;
    uintptr_t slot[4] = {};
    std::string texts[4];
    for (int i = 0; i < 4 && in.n; ++i) {
        for (uint8_t k = in.byte() % 4; k; --k) {
            char c = char(in.byte());
            if (c == '%')
                f += "%%";
            else if (c)
                f += c;
        }
        char conv = "diuoxXcs"[in.byte() % 8];
        uint8_t flags = in.byte();
        bool is_signed = conv == 'd' || conv == 'i';
        bool numeric = conv != 'c' && conv != 's';
        int32_t v = int32_t(in.word());
        f += '%';
        if (flags & 1)
            f += '-';
        else if (numeric && flags & 2)
            f += '0';
        if (is_signed && v != 0)
            f += flags & 4 ? "+" : flags & 8 ? " " : "";
        bool alt = flags & 16 && (conv == 'o' || conv == 'x' || conv == 'X');
        if (alt)
            f += '#';
        if (flags & 32)
            number(f, 1 + in.byte() % 200);
        if (flags & 64 && !is_signed && !(alt && conv == 'o')) {
            unsigned precision = in.byte() % 100;
            if (precision == 0 && v == 0 && numeric)
                precision = 1;
            f += '.';
            number(f, precision);
        }
        f += conv;
        if (conv == 's') {
            texts[i] = in.piece();
            slot[i] = uintptr_t(texts[i].c_str());
        } else {
            slot[i] = uintptr_t(uint32_t(v));
        }
    }

    std::vector<char> ours(room), theirs(room);
    int n_ours = norv::format_bounded(ours.data(), room, f.c_str(), slot[0], slot[1], slot[2],
                                      slot[3]);
    int n_theirs = std::snprintf(theirs.data(), room, f.c_str(), slot[0], slot[1], slot[2],
                                 slot[3]);
    fuzz::check(n_ours == n_theirs, "count differs from snprintf", f);
    fuzz::check(ours == theirs, "bytes differ from snprintf", f);
    return 0;
}

// The formatter over any format text, with arguments of the kinds that the
// format asks for (values from the input) and an output buffer of any size.
// The arguments travel as 64-bit slots, as the x86-64 calling convention
// passes every int and pointer; the formatter must stay inside the buffer
// and return the length of the whole output.
#include <cstring>

#include "fuzz.h"
#include "runtime/format.h"

namespace {

constexpr int SLOTS = 12;

enum Kind { NUMBER, TEXT, WHERE, WIDTH };

// The kinds of the arguments that `f` takes, in order, by the formatter's
// own reading of a conversion; false when it takes more than SLOTS, or
// when a width or precision of eight digits or more would have the input
// spend its time on padding.
bool argument_kinds(const char *f, std::vector<Kind> &kinds)
{
    for (size_t i = 0, run = 0; f[i]; ++i)
        if ((run = f[i] >= '0' && f[i] <= '9' ? run + 1 : 0) >= 8)
            return false;
    while (*f) {
        if (*f++ != '%')
            continue;
        for (;;) {
            char c = *f;
            if (!c)
                return kinds.size() <= SLOTS;
            ++f;
            if (std::strchr("0123456789-+ #lLh.", c))
                continue;
            if (c == '*') {
                kinds.push_back(WIDTH);
                continue;
            }
            if (std::strchr("diuoxXpcC", c))
                kinds.push_back(NUMBER);
            else if (c == 's' || c == 'S')
                kinds.push_back(TEXT);
            else if (c == 'n')
                kinds.push_back(WHERE);
            break;
        }
    }
    return kinds.size() <= SLOTS;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    size_t room = in.byte() | (in.byte() & 1) << 8;  // 0 to 511
    std::string format = in.piece();
    std::vector<Kind> kinds;
    if (!argument_kinds(format.c_str(), kinds))
        return 0;

    std::string texts[SLOTS];
    int where[SLOTS] = {};
    uintptr_t slot[SLOTS] = {};
    for (size_t i = 0; i < kinds.size(); ++i) {
        switch (kinds[i]) {
        case NUMBER: slot[i] = in.word(); break;
        case WIDTH: slot[i] = uintptr_t(int8_t(in.byte())) * 8; break;  // -1024 to 1016
        case TEXT:
            texts[i] = in.piece();
            slot[i] = in.byte() == 0xFF ? 0 : uintptr_t(texts[i].c_str());  // NULL now and then
            break;
        case WHERE: slot[i] = uintptr_t(&where[i]); break;
        }
    }
    std::vector<char> out(room);  // exactly `room` bytes
    int n = norv::format_bounded(out.data(), room, format.c_str(), slot[0], slot[1], slot[2],
                                 slot[3], slot[4], slot[5], slot[6], slot[7], slot[8], slot[9],
                                 slot[10], slot[11]);
    if (room) {
        size_t kept = std::strlen(out.data());
        fuzz::check(kept < room, "no NUL inside the buffer");
        fuzz::check(n < 0 || kept <= size_t(n), "more kept than produced");
    }
    return 0;
}

// The check behind every translated format: a text that same_conversions
// lets through in place of a reference format is formatted with arguments
// laid out for the reference (ints that are no valid address, real strings
// and counters, invalid addresses past the last), and must print without
// touching anything else. Wherever it agrees, the argument kinds of both
// formats, as the engine reads them, are the same; and every format agrees
// with itself.
#include <cstring>

#include "fuzz.h"
#include "runtime/format.h"

namespace {

constexpr int SLOTS = 12;

enum Kind { INT, TEXT, COUNT, WIDTH };

// The kinds of the arguments the engine takes for `f`, in order; false when
// more than SLOTS, or for a number of six digits or more (slow padding).
bool kinds_of(const char *f, std::vector<Kind> &kinds)
{
    for (size_t i = 0, run = 0; f[i]; ++i)
        if ((run = f[i] >= '0' && f[i] <= '9' ? run + 1 : 0) >= 6)
            return false;
    while (*f) {
        if (*f++ != '%')
            continue;
        for (char c; (c = *f) != 0;) {
            ++f;
            if (c == '*') {
                kinds.push_back(WIDTH);
                continue;
            }
            if (std::strchr("0123456789-+ #lLh.", c))
                continue;
            if (std::strchr("diuoxXpcC", c))
                kinds.push_back(INT);
            else if (c == 's' || c == 'S')
                kinds.push_back(TEXT);
            else if (c == 'n')
                kinds.push_back(COUNT);
            break;
        }
    }
    return kinds.size() <= SLOTS;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    std::string reference = in.piece(), text = in.piece();
    std::vector<Kind> ref_kinds, text_kinds;
    if (!kinds_of(reference.c_str(), ref_kinds) || !kinds_of(text.c_str(), text_kinds))
        return 0;
    fuzz::check(norv::same_conversions(reference.c_str(), reference.c_str()),
                "a format differs from itself", reference);
    if (!norv::same_conversions(text.c_str(), reference.c_str()))
        return 0;
    // A "*" and a conversion of an int take the same argument.
    auto ints = [](std::vector<Kind> k) {
        for (Kind &x : k)
            x = x == WIDTH ? INT : x;
        return k;
    };
    fuzz::check(ints(text_kinds) == ints(ref_kinds), "another argument list let through", text);

    std::string texts[SLOTS];
    int counts[SLOTS];
    uintptr_t slot[SLOTS];
    for (int i = 0; i < SLOTS; ++i)
        slot[i] = 0x10;  // no valid address
    for (size_t i = 0; i < ref_kinds.size(); ++i) {
        switch (ref_kinds[i]) {
        case INT: slot[i] = 0x100 + in.byte(); break;
        case WIDTH: slot[i] = uintptr_t(int8_t(in.byte())); break;
        case TEXT:
            texts[i] = in.piece();
            slot[i] = uintptr_t(texts[i].c_str());
            break;
        case COUNT: slot[i] = uintptr_t(&counts[i]); break;
        }
    }
    char out[256];
    norv::format_bounded(out, sizeof out, text.c_str(), slot[0], slot[1], slot[2], slot[3],
                         slot[4], slot[5], slot[6], slot[7], slot[8], slot[9], slot[10],
                         slot[11]);
    return 0;
}

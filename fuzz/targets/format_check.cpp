// The check behind every translated format: a text that same_conversions
// lets through in place of a reference format is formatted with arguments
// laid out for the reference (ints that are no valid address, real strings
// and counters, invalid addresses past the last), and must print without
// touching anything else. Wherever it agrees, the argument kinds of both
// formats, as the engine reads them, are the same; and every format agrees
// with itself.
#include <cstring>

#include "format_kinds.h"
#include "fuzz.h"
#include "runtime/base/format.h"

namespace {

using fuzz::Kind;
using fuzz::SLOTS;
using enum fuzz::Kind;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    std::string reference = in.piece(), text = in.piece();
    std::vector<Kind> ref_kinds, text_kinds;
    if (!fuzz::argument_kinds(reference.c_str(), ref_kinds) || !fuzz::argument_kinds(text.c_str(), text_kinds))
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

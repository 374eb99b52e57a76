// mkdir's mode parser over any mode text and file-creation mask, into an
// array of any capacity (exactly sized): it never writes past the array, a
// capacity of mode_clauses_needed always suffices, and applying the clauses
// changes no bit outside the mode word's.
#include <memory>

#include "cmd/mkdir/mode.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    uint32_t cmask = in.word() & norv::MODE_ALL;
    uint32_t start = in.word();
    uint8_t spare = in.byte();
    std::string text = in.piece();
    size_t needed = norv::mode_clauses_needed(text.c_str());
    size_t capacity = spare & 0x80 ? needed : (spare & 0x7F) % (needed + 2);
    std::unique_ptr<norv::ModeClause[]> clauses(new norv::ModeClause[capacity]);
    size_t count = 99;
    norv::ModeError e = norv::parse_mode(text.c_str(), cmask, clauses.get(), capacity, &count);
    fuzz::check(count <= capacity, "more clauses than room");
    fuzz::check(e != norv::ModeError::TooLong || capacity < needed, "the needed room was short",
                text);
    if (e == norv::ModeError::None) {
        uint32_t m = norv::apply_mode(clauses.get(), count, start);
        fuzz::check(((m ^ start) & ~norv::MODE_ALL) == 0, "a bit outside the mode word changed",
                    text);
    }
    return 0;
}

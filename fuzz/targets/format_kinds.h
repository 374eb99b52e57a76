// The arguments a format takes, as the formatting engine reads its
// conversions (through the runtime's own reader): shared by the targets that
// lay out arguments for a format.
#pragma once

#include <vector>

#include "fuzz.h"  // the C++ library's headers before the runtime's
#include "runtime/base/format.h"

namespace fuzz {

constexpr int SLOTS = 12;

enum Kind { INT, TEXT, COUNT, WIDTH };  // int or pointer, string, %n's counter, "*"

// The kinds of the arguments that `f` takes, in order; false when it takes
// more than SLOTS, or when a number of six digits or more would have the
// input spend its time on padding.
inline bool argument_kinds(const char *f, std::vector<Kind> &kinds)
{
    for (size_t i = 0, run = 0; f[i]; ++i)
        if ((run = f[i] >= '0' && f[i] <= '9' ? run + 1 : 0) >= 6)
            return false;
    for (norv::FormatToken t; norv::next_format_token(f, t);) {
        kinds.insert(kinds.end(), size_t(t.conv.stars), WIDTH);
        switch (t.conv.kind) {
        case norv::ArgKind::Int: case norv::ArgKind::Pointer: kinds.push_back(INT); break;
        case norv::ArgKind::String: kinds.push_back(TEXT); break;
        case norv::ArgKind::Count: kinds.push_back(COUNT); break;
        default: break;  // takes nothing
        }
    }
    return kinds.size() <= SLOTS;
}

} // namespace fuzz

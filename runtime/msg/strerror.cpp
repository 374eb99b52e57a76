#include "runtime/msg/strerror.h"
#include "runtime/msg/catalog.h"
#include "runtime/base/errno.h"
#include "runtime/base/format.h"

namespace norv {

namespace {

// The runtime's own conditions, -1 to -9, as message strings.
const char *const own_texts[] = {
    "641##unknown error",
    "4029##name too long",
    "0##illegal seek",
    "695##argument too large",
    "696##result too large",
    "697##no such process",
    "698##no space left on device",
    "699##directory not empty",
    "4837##interrupt",
};

char unknown_text[160];  // "Unknown error #..." of other negative numbers

} // namespace

const char *strerror(int n)
{
    if (n >= 0)
        return system_text(n);
    release_system_text();
    if (n >= -9)
        return msg_string(own_texts[-n - 1]);
    // Message 0 is also "illegal seek": a translation of that text takes no
    // argument, so the lookup falls back to this default.
    format_bounded(unknown_text, sizeof unknown_text, msg_lookup(0, "Unknown error #%x", "E"), n);
    return unknown_text;
}

} // namespace norv

// The copy engine's path rules over any operand text: the canonical form
// built by hand never writes past its buffer and ends in a NUL when it
// fits; a joined path is never longer than the limit; the base name and
// the part below a root stay inside their string.
#include <cstring>
#include <memory>

#include "copyengine/copyrules.h"
#include "fuzz.h"
#include "runtime/base/heap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    int drive = in.byte() % 26;
    size_t room = in.byte() % 300;
    size_t root = in.byte();
    std::string cwd = in.piece(), rest = in.piece(), name = in.piece();

    // An exactly sized buffer: the sanitizer sees any byte written past it.
    std::unique_ptr<char[]> out(new char[room + 1]);
    if (norv::canonical_by_hand(drive, cwd.c_str(), rest.c_str(), out.get(), room))
        fuzz::check(memchr(out.get(), 0, room) != nullptr, "canonical form without its end", rest);

    if (char *joined = norv::join_path(cwd.c_str(), name.c_str())) {
        fuzz::check(strlen(joined) < norv::JOIN_MAX, "joined path over the limit", name);
        norv::free(joined);
    }

    std::unique_ptr<char[]> copy(new char[rest.size() + 1]);
    memcpy(copy.get(), rest.c_str(), rest.size() + 1);
    const char *base = norv::base_name(copy.get());
    bool inside = base >= copy.get() && base <= copy.get() + rest.size();
    fuzz::check(base && (inside || strcmp(base, ".") == 0), "base name outside its path", rest);
    norv::strip_target_separator(rest.c_str());
    const char *below = norv::below_root(rest.c_str(), root % (rest.size() + 1));
    fuzz::check(below >= rest.c_str() && below <= rest.c_str() + rest.size(),
                "the part below the root outside its path", rest);
    return 0;
}

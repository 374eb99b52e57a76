// The catalog search path: a template, a catalog name and a locale from the
// input; every candidate fits its buffer, and the search stops where the
// callback accepts.
#include <cstring>
#include <memory>

#include "fuzz.h"
#include "runtime/msg/nlspath.h"

namespace {

struct Probe {
    int accept_at;
    int calls = 0;
};

bool exists(const char *path, void *ctx)
{
    Probe &p = *static_cast<Probe *>(ctx);
    fuzz::check(std::strlen(path) < norv::NLSPATH_MAX, "candidate too long");
    return ++p.calls == p.accept_at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    Probe probe{in.byte() % 8};
    bool with_locale = in.byte() & 1;
    std::string templ = in.piece(), name = in.piece(), locale = in.piece();
    // Exactly NLSPATH_MAX bytes, so that a write past the end is caught.
    std::unique_ptr<char[]> out(new char[norv::NLSPATH_MAX]);
    bool found = norv::nlspath_search(templ.c_str(), name.c_str(),
                                      with_locale ? locale.c_str() : nullptr, exists, &probe,
                                      out.get());
    fuzz::check(!found || probe.calls == probe.accept_at, "accepted without the callback");
    if (norv::nlspath_expand(templ.data(), templ.size(), name.c_str(), locale.c_str(), out.get()))
        fuzz::check(std::strlen(out.get()) < norv::NLSPATH_MAX, "expansion too long");
    return 0;
}

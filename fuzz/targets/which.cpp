// which's search order over any command name and search path: every
// candidate fits the buffer, holds the name, and there are at most five per
// path element (and the name as given); the search stops where the test
// says so.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "cmd/which/search.h"
#include "fuzz.h"

namespace {

struct Probe {
    const norv::CandidateBuffer *buffer;
    const char *name;
    size_t stop_at;
    size_t seen = 0;
};

bool test(const char *candidate, void *ctx)
{
    Probe &p = *static_cast<Probe *>(ctx);
    fuzz::check(candidate == p.buffer->text && std::strlen(candidate) < p.buffer->size,
                "a candidate outside the buffer");
    fuzz::check(std::strstr(candidate, p.name) != nullptr, "a candidate without the name",
                candidate);
    return ++p.seen == p.stop_at;
}

void *resize(void *block, size_t size) { return std::realloc(block, size); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in{data, size};
    uint8_t stop = in.byte();
    std::string name = in.piece(), path = in.piece();
    norv::CandidateBuffer buffer;
    buffer.resize = resize;
    Probe probe{&buffer, name.c_str(), stop};
    norv::SearchEnd end = norv::search_command(name.c_str(), path.c_str(), buffer, test, &probe);
    size_t elements = size_t(std::count(path.begin(), path.end(), ';')) + 1;
    fuzz::check(probe.seen <= 5 * (elements + 1), "too many candidates");
    fuzz::check((end == norv::SearchEnd::Stopped) == (stop && probe.seen == stop),
                "the search went on after the test accepted");
    std::free(buffer.text);
    return 0;
}

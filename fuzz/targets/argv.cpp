// The command-line splitter over any command line: every word fits the
// scratch buffer and counts no more wildcards than it has characters.
#include <cstring>

#include "fuzz.h"
#include "runtime/start/argv.h"

namespace {

struct Words {
    size_t line_length;
    int count = 0;
};

int take(void *ctx, const char *word, int wildcards)
{
    Words &w = *static_cast<Words *>(ctx);
    size_t n = std::strlen(word);
    fuzz::check(n <= w.line_length, "word longer than the line");
    fuzz::check(wildcards >= 0 && size_t(wildcards) <= n, "wildcard count", word);
    return ++w.count > 100000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string line(reinterpret_cast<const char *>(data), size);
    line.resize(std::strlen(line.c_str()));
    std::vector<char> scratch(line.size() + 1);  // exactly the documented size
    Words w{line.size()};
    norv::split_command_line(line.c_str(), scratch.data(), take, &w);
    return 0;
}

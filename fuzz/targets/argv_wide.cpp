// The wide command-line splitter over any UTF-16 line (the input's bytes
// taken in pairs): every word fits the scratch buffer and counts no more
// wildcards than it has units.
#include "fuzz.h"
#include "runtime/start/argv.h"

namespace {

struct Words {
    size_t line_length;
    int count = 0;
};

int take(void *ctx, const char16_t *word, int wildcards)
{
    Words &w = *static_cast<Words *>(ctx);
    size_t n = 0;
    while (word[n])
        ++n;
    fuzz::check(n <= w.line_length, "word longer than the line");
    fuzz::check(wildcards >= 0 && size_t(wildcards) <= n, "wildcard count");
    return ++w.count > 100000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::u16string line;
    for (size_t i = 0; i + 1 < size; i += 2) {
        char16_t c = char16_t(data[i] | data[i + 1] << 8);
        if (!c)
            break;
        line.push_back(c);
    }
    std::vector<char16_t> scratch(line.size() + 1);  // exactly the documented size
    Words w{line.size()};
    norv::split_command_line(line.c_str(), scratch.data(), take, &w);
    return 0;
}

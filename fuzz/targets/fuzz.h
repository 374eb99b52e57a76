// Helpers shared by the fuzz targets (not a target: it is a header).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// Reads the input front to back; past the end every read gives 0.
struct Input {
    const uint8_t *p;
    size_t n;

    uint8_t byte()
    {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    uint32_t word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | byte();
        return v;
    }
    // The bytes up to the next NUL (or the end), the NUL consumed.
    std::string piece()
    {
        std::string s;
        while (n && *p) {
            s += char(*p++);
            --n;
        }
        byte();
        return s;
    }
};

// A finding: says what broke and stops, so libFuzzer keeps the input.
[[noreturn]] inline void fail(const char *what, const std::string &detail = "")
{
    std::fprintf(stderr, "finding: %s %s\n", what, detail.c_str());
    std::abort();
}

inline void check(bool ok, const char *what, const std::string &detail = "")
{
    if (!ok)
        fail(what, detail);
}

} // namespace fuzz

// Formats a million "%6lu %3.3o %3.3o\n" lines into memory, in one run:
//   1. with the runtime's sprintf (a string sink),
//   2. with the runtime's fprintf onto a stream whose device takes every
//      byte at once (the path `cmp -l` takes, without the I/O),
//   3. with the C library's snprintf,
// and prints the rates side by side. Usage: format_bench [lines] [rounds];
// each figure is the best of the rounds.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/io/fd.h"
#include "runtime/base/format.h"
#include "runtime/io/stdio.h"

namespace norv {
// The runtime's start-up is not used; the linker wants a program main.
int main(int, char **, char **) { return 0; }
}

namespace {

const char FORMAT[] = "%6lu %3.3o %3.3o\n";
char buffer[1 << 16];
unsigned long long checksum;

int take_all(int, const void *p, unsigned n)
{
    checksum += static_cast<const unsigned char *>(p)[0];
    return int(n);
}

double now()
{
    static LARGE_INTEGER freq;
    if (!freq.QuadPart)
        QueryPerformanceFrequency(&freq);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / double(freq.QuadPart);
}

template <class Fn> double best_rate(unsigned lines, int rounds, Fn &&run)
{
    double best = 0;
    for (int r = 0; r < rounds; ++r) {
        double t0 = now();
        run(lines);
        double rate = lines / (now() - t0);
        if (rate > best)
            best = rate;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    unsigned lines = argc > 1 ? unsigned(std::strtoul(argv[1], nullptr, 10)) : 1000000;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (norv::fd_table_init() < 0)
        return 2;

    char ours[64], theirs[64];
    norv::sprintf(ours, FORMAT, 5u, 65u, 10u);
    std::snprintf(theirs, sizeof theirs, "%6u %03o %03o\n", 5u, 65u, 10u);
    if (std::strcmp(ours, theirs) != 0) {
        std::printf("format_bench: outputs differ: [%s] [%s]\n", ours, theirs);
        return 1;
    }

    double engine = best_rate(lines, rounds, [](unsigned n) {
        size_t pos = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (pos > sizeof buffer - 64)
                pos = 0;
            pos += size_t(norv::sprintf(buffer + pos, FORMAT, i, i & 0xFF, (i * 7) & 0xFF));
        }
        checksum += pos;
    });

    // A stream on descriptor 1 whose writes all land in take_all.
    norv::set_stream_writer(take_all);
    norv::FILE *stream = norv::fdopen(1, "w");
    double streamed = best_rate(lines, rounds, [stream](unsigned n) {
        for (unsigned i = 0; i < n; ++i)
            norv::fprintf(stream, FORMAT, i, i & 0xFF, (i * 7) & 0xFF);
        norv::fflush(stream);
    });
    norv::set_stream_writer(nullptr);

    // The C library's rule for precision differs ("%3.3o" is already three
    // digits wide there), so both produce the same bytes.
    double library = best_rate(lines, rounds, [](unsigned n) {
        size_t pos = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (pos > sizeof buffer - 64)
                pos = 0;
            pos += size_t(std::snprintf(buffer + pos, 64, "%6lu %3.3o %3.3o\n",
                                        (unsigned long)i, i & 0xFF, (i * 7) & 0xFF));
        }
        checksum += pos;
    });

    std::printf("lines per second, best of %d rounds of %u lines\n", rounds, lines);
    std::printf("  runtime sprintf        %12.0f  (%.2fx the C library)\n", engine,
                engine / library);
    std::printf("  runtime fprintf stream %12.0f  (%.2fx the C library)\n", streamed,
                streamed / library);
    std::printf("  C library snprintf     %12.0f\n", library);
    std::printf("(checksum %llu)\n", checksum);
    return 0;
}

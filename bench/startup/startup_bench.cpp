// Starts two programs alternately, many times each, and prints the median
// wall time from CreateProcessA to process end, with the ratio.
//   startup_bench RUNS PROGRAM REFERENCE
#include "bench/timing.h"

#include <cstring>

static double run_once(const std::string &exe, HANDLE sink)
{
    return timed_run(exe, "\"" + exe + "\"", nullptr, sink, [] {});
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: startup_bench RUNS PROGRAM REFERENCE\n");
        return 2;
    }
    int runs = std::atoi(argv[1]);
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE sink = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, 3, &sa, OPEN_EXISTING, 0, nullptr);
    std::vector<double> ours, ref;
    run_once(argv[2], sink);  // warm caches
    run_once(argv[3], sink);
    for (int i = 0; i < runs; ++i) {
        ours.push_back(run_once(argv[2], sink));
        ref.push_back(run_once(argv[3], sink));
    }
    double m1 = median(ours), m2 = median(ref);
    const char *name = std::strrchr(argv[2], '\\');
    name = name ? name + 1 : argv[2];
    std::printf("%-28s %8.2f ms (median of %d)\n", name, m1, runs);
    std::printf("%-28s %8.2f ms (median of %d)\n", "static C hello world", m2, runs);
    std::printf("%-28s %8.2fx (goal: at most 1.20x)\n", "ratio", m1 / m2);
    return 0;
}

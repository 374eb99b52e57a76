// Starts two programs alternately in one folder, many times each, with the
// command line "<program> *.c", and prints the median wall time from
// CreateProcessA to process end, the ratio, and what each program reported.
//   glob_bench RUNS PROGRAM FLOOR FOLDER
#include "bench/timing.h"

// One run with the output read through a pipe into `out`.
static double run_once(const std::string &exe, const std::string &dir, std::string *out)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE rd, wr;
    CreatePipe(&rd, &wr, &sa, 0);
    SetHandleInformation(rd, HANDLE_FLAG_INHERIT, 0);
    out->clear();
    double ms = timed_run(exe, "prog *.c", dir.c_str(), wr, [&] {
        CloseHandle(wr);
        char buf[4096];
        DWORD n;
        while (ReadFile(rd, buf, sizeof buf, &n, nullptr) && n)
            out->append(buf, n);
    });
    CloseHandle(rd);
    return ms;
}

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: glob_bench RUNS PROGRAM FLOOR FOLDER\n");
        return 2;
    }
    int runs = std::atoi(argv[1]);
    std::string ours_out, floor_out;
    std::vector<double> ours, floor;
    run_once(argv[2], argv[4], &ours_out);  // warm caches
    run_once(argv[3], argv[4], &floor_out);
    for (int i = 0; i < runs; ++i) {
        ours.push_back(run_once(argv[2], argv[4], &ours_out));
        floor.push_back(run_once(argv[3], argv[4], &floor_out));
    }
    double m1 = median(ours), m2 = median(floor);
    std::printf("glob_expand reported: %s", ours_out.c_str());
    std::printf("floor reported:       %s", floor_out.c_str());
    std::printf("%-34s %8.2f ms (median of %d)\n", "start-up expanding *.c (ours)", m1, runs);
    std::printf("%-34s %8.2f ms (median of %d)\n", "FindFirst/NextFileA + qsort", m2, runs);
    std::printf("%-34s %8.2fx (goal: at most 1.50x)\n", "ratio", m1 / m2);
    return ours_out == floor_out ? 0 : 1;
}

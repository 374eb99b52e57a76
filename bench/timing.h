// What the benchmarks that start programs share: one timed run of a
// program with its standard handles on a given handle, and the median.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Starts `exe` with the command line `cmd` in `dir` (NULL: ours), all three
// standard handles on `io`; `drain` (may be null) runs while the program
// does, with the parent's work to do (reading its output). Returns the
// milliseconds from CreateProcessA to the program's end; a program that
// cannot be started ends the benchmark with status 2.
template <typename Drain>
double timed_run(const std::string &exe, std::string cmd, const char *dir, HANDLE io, Drain drain)
{
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = io;
    si.hStdOutput = io;
    si.hStdError = io;
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    if (!CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, dir, &si, &pi)) {
        std::fprintf(stderr, "cannot start %s\n", exe.c_str());
        std::exit(2);
    }
    drain();
    WaitForSingleObject(pi.hProcess, INFINITE);
    QueryPerformanceCounter(&b);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return (double)(b.QuadPart - a.QuadPart) * 1000.0 / (double)f.QuadPart;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

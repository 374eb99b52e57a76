// Streams, error texts, signals and heap messages seen from outside: what a
// process leaves in its pipes and files, and its exit status.
#include <gtest/gtest.h>
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"

namespace {

harness::Result probe(const std::string &args)
{
    harness::Run how;
    how.command_line = "stdio_probe " + args;
    return harness::run(harness::program("stdio_probe"), how);
}

// What the probe's numbered lines look like on the way out: CR LF ends.
std::string numbered_lines(int count)
{
    std::string s;
    char line[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line, "%05d abcdefghijklmnopqrstuvwxy\r\n", i);
        s += line;
    }
    return s;
}


// ---- buffering as a reader of the pipe sees it ------------------------------

TEST(StdioPipe, OutputLeavesOnlyInWholeBuffersBeforeExit)
{
    // 33 bytes a line with its CR: 40 lines are 1,320 bytes.
    auto r = probe("lines 40 _exit");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.out, numbered_lines(40).substr(0, 1024));

    r = probe("lines 31 _exit");  // 1,023 bytes: not one buffer yet
    EXPECT_EQ(r.out, "");

    r = probe("lines 100 _exit");
    EXPECT_EQ(r.out, numbered_lines(100).substr(0, 3072));
}

TEST(StdioPipe, FlushAndExitWriteTheRest)
{
    auto r = probe("lines 40 flush");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.out, numbered_lines(40)) << "the line after fflush stays in the buffer";

    r = probe("lines 40 exit");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.out, numbered_lines(40));
}

TEST(StdioPipe, StderrIsLineBufferedStdoutIsNot)
{
    auto r = probe("stderr _exit");
    EXPECT_EQ(r.err, "whole line\r\n");
    EXPECT_EQ(r.out, "");

    r = probe("stderr exit");
    EXPECT_EQ(r.err, "whole line\r\npartial");
    EXPECT_EQ(r.out, "on stdout\r\n");
}

TEST(StdioPipe, FirstOutputKeepsErrno)
{
    // Deciding the buffering asks for the offset of a pipe, which fails.
    auto r = probe("errno");
    EXPECT_EQ(r.out, "x");
    EXPECT_EQ(r.err, "4242\r\n");
}

// ---- files ------------------------------------------------------------------

TEST(StdioPipe, PrintingEdgeCasesByteForByte)
{
    auto r = probe("formats");
    EXPECT_EQ(r.out,
              "     5 101 012\r\n"
              "[0a][0][0XFF][010]\r\n"
              "[+5][ 5][0]\r\n"
              "[   ab][ab   ][ab]\r\n"
              "[-0042][-0042][-2147483648][0]\r\n"
              "[NO FLOATS 1]\r\n"     // %d takes the double's low 32 bits
              "[%][(null)][abc|15]\r\n"
              "[|1]\r\n");           // the format ends inside a conversion
    EXPECT_EQ(r.status, 0u);
}

// ---- signals ----------------------------------------------------------------

TEST(Signals, RaiseEndsWithStatus256PlusTheSignal)
{
    auto r = probe("raise 13");
    EXPECT_EQ(r.status, 269u);
    EXPECT_EQ(r.out, "") << "streams are not flushed";

    r = probe("raise 0");
    EXPECT_EQ(r.status, 256u);
}

TEST(Signals, InvalidNumbersFailAndTheProcessGoesOn)
{
    for (const char *n : {"-1", "33"}) {
        auto r = probe(std::string("raise ") + n);
        EXPECT_EQ(r.status, 0u) << n;
        EXPECT_EQ(r.out, "buffered raise=-1 errno=1\r\n") << n;
    }
}

// Starts the probe with a standard output pipe whose reader has already
// gone and its standard error in a file; returns the exit status.
DWORD run_with_broken_stdout(const std::string &args, std::string *err)
{
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE read_end, write_end;
    if (!CreatePipe(&read_end, &write_end, &sa, 0))
        return ~0u;
    CloseHandle(read_end);
    std::string err_path = harness::scratch_dir() + "\\stderr.txt";
    HANDLE err_file = CreateFileA(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa,
                                  CREATE_ALWAYS, 0, nullptr);
    HANDLE nul = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = write_end;
    si.hStdError = err_file;
    PROCESS_INFORMATION pi{};
    std::string cmd = "stdio_probe " + args;
    std::string exe = harness::program("stdio_probe");
    DWORD status = ~0u;
    if (CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &si, &pi)) {
        WaitForSingleObject(pi.hProcess, 60000);
        GetExitCodeProcess(pi.hProcess, &status);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(write_end);
    CloseHandle(err_file);
    CloseHandle(nul);
    *err = support::read_file(err_path);
    return status;
}

TEST(Signals, WritingIntoAPipeWithoutReaderEndsWith269)
{
    std::string err;
    EXPECT_EQ(run_with_broken_stdout("sigpipe", &err), 269u);
    // The partial stderr line was still in its buffer: it is never written.
    EXPECT_EQ(err, "whole line\r\n");
}

// ---- error texts ------------------------------------------------------------

TEST(ErrorText, SystemAndOwnTexts)
{
    auto r = probe("strerror 2 -8 -10 -3 1106 0x2000ABCD");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.out, "[" + support::system_text(2) + "]\r\n"
                     "[directory not empty]\r\n"
                     "[Unknown error #fffffff6]\r\n"
                     "[illegal seek]\r\n"
                     "[Unsupported block size on write, or incorrect block size on read]\r\n"
                     "[Unknown error]\r\n");
}

// The DLL names in a program file's import directory, upper-cased.
std::vector<std::string> imported_dlls(const std::string &image)
{
    std::vector<std::string> names;
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        if (at + 4 <= image.size())
            std::memcpy(&v, image.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) { return uint16_t(u32(at) & 0xFFFF); };
    size_t pe = u32(0x3C);
    size_t coff = pe + 4;
    unsigned sections = u16(coff + 2);
    size_t opt = coff + 20;
    size_t opt_size = u16(coff + 16);
    bool pe32plus = u16(opt) == 0x20B;
    size_t dirs = opt + (pe32plus ? 112 : 96);
    uint32_t import_rva = u32(dirs + 8);
    size_t table = opt + opt_size;
    auto file_offset = [&](uint32_t rva) -> size_t {
        for (unsigned i = 0; i < sections; ++i) {
            size_t s = table + 40 * i;
            uint32_t va = u32(s + 12), raw_size = u32(s + 16), raw = u32(s + 20);
            uint32_t vsize = u32(s + 8);
            if (rva >= va && rva < va + std::max(vsize, raw_size))
                return raw + (rva - va);
        }
        return image.size();
    };
    for (size_t d = file_offset(import_rva); d + 20 <= image.size() && u32(d + 12); d += 20) {
        size_t at = file_offset(u32(d + 12));
        std::string name;
        while (at < image.size() && image[at])
            name += char(std::toupper((unsigned char)image[at++]));
        names.push_back(name);
    }
    return names;
}

TEST(ErrorText, User32IsLoadedOnFirstUseOnlyAndNeverImported)
{
    auto r = probe("user32");
    EXPECT_EQ(r.out, "before=0\r\nafter=1\r\n");
    std::vector<std::string> dlls =
        imported_dlls(support::read_file(harness::program("stdio_probe")));
    EXPECT_NE(std::find(dlls.begin(), dlls.end(), "KERNEL32.DLL"), dlls.end());
    EXPECT_EQ(std::find(dlls.begin(), dlls.end(), "USER32.DLL"), dlls.end());
}

// ---- heap messages ----------------------------------------------------------

TEST(HeapMessages, FreeOfABlockTheHeapDidNotGiveOut)
{
    // The system's answer to such a HeapFree, asked the same way here.
    static char not_from_heap[64];
    SetLastError(0);
    ASSERT_FALSE(HeapFree(GetProcessHeap(), 0, not_from_heap + 16));
    std::string text = support::system_text(GetLastError());

    auto r = probe("heapfree");
    EXPECT_EQ(r.status, 0u);
    size_t nl = r.out.find("\r\n");
    ASSERT_NE(nl, std::string::npos);
    std::string address = r.out.substr(0, nl);
    // Nothing has named the utility: the name is the start-up's.
    EXPECT_EQ(r.err, "_main: free(0x" + address + ") failed: HeapFree() failed: " + text + "\r\n");
    EXPECT_EQ(r.out.substr(nl + 2), "errno=99\r\n");
}

} // namespace

// cmp run as a real program: exact standard output and standard error
// (text-mode streams end lines in CR LF), exit statuses, and a property
// test against an oracle written from the rules of the comparison.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <thread>
#include <string>
#include <vector>

#include "harness.h"

namespace {

struct Cmp : harness::Workspace {
    Cmp() : Workspace("cmp") {}
};

// The usage text follows the "too few or too many args" and "Unknown option" diagnostics on
// standard error, so it ends in CR LF like every other line there.
const char *const USAGE = "Usage: cmp [-blsx] file1 file2 [seek1 [seek2]]\r\n";

TEST(Cmp, IdenticalFilesSayNothing)
{
    Cmp t;
    t.file("a", "same\ntext\n");
    t.file("b", "same\ntext\n");
    auto r = t.run("a b");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    t.file("e1", "");
    t.file("e2", "");
    EXPECT_EQ(t.run("e1 e2").status, 0u);
}

TEST(Cmp, FirstDifferenceWithByteAndLine)
{
    Cmp t;
    t.file("a", "abc\nxyz");
    t.file("b", "abc\nxYz");
    auto r = t.run("a b");
    // Bytes 1 to 5 ("abc\nx") match, and byte 6 is 'y' against 'Y'; the line feed at byte 4 has
    // already raised the line to 2.
    EXPECT_EQ(r.out, "a b differ: char 6, line 2\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1u);
}

TEST(Cmp, ListingInOctalAndHex)
{
    Cmp t;
    t.file("a", "abc\nxyz");
    t.file("b", "abc\nxYz");
    auto r = t.run("-l a b");
    // The byte number is right-aligned in six columns, then each byte in three-digit octal: 'y' is
    // 171 and 'Y' is 131. With -x, bundled or separate, the same bytes print as 79 and 59.
    EXPECT_EQ(r.out, "     6 171 131\r\n");
    EXPECT_EQ(r.status, 1u);
    r = t.run("-lx a b");
    EXPECT_EQ(r.out, "     6  79  59\r\n");
    r = t.run("-l -x a b");
    EXPECT_EQ(r.out, "     6  79  59\r\n");
}

TEST(Cmp, SilentModePrintsNothing)
{
    Cmp t;
    t.file("a", "abc\nxyz");
    t.file("b", "abc\nxYz");
    t.file("short", "abc");
    // Silence wins over listing whether -l is bundled with -s or given apart, and the status still
    // reports the difference.
    for (const char *opts : {"-s", "-sl", "-s -l"}) {
        auto r = t.run(std::string(opts) + " a b");
        EXPECT_EQ(r.out + r.err, "") << opts;
        EXPECT_EQ(r.status, 1u) << opts;
    }
    auto r = t.run("-s short a");
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(r.status, 1u);
    // A missing operand is trouble (status 3) even in silent mode, and nothing is printed.
    r = t.run("-s missing a");
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(r.status, 3u);
    EXPECT_EQ(t.run("-s a a").status, 0u);
}

TEST(Cmp, PrefixEndsWithEofMessage)
{
    Cmp t;
    t.file("short", "abQ");
    t.file("long", "abcdef");
    auto r = t.run("short long");
    // 'Q' and 'c' differ at byte 3 before the shorter file runs out, so this is a plain difference
    // and not an end-of-file report.
    EXPECT_EQ(r.out, "short long differ: char 3, line 1\r\n");
    t.file("prefix", "abc");
    // When the common bytes all match, the shorter operand is named on standard error whichever
    // side it is on, with status 1.
    r = t.run("prefix long");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "cmp: EOF on prefix\r\n");
    EXPECT_EQ(r.status, 1u);
    r = t.run("long prefix");
    EXPECT_EQ(r.err, "cmp: EOF on prefix\r\n");
    // Listing reports the difference at byte 3 ('Q' 121, 'c' 143 in octal) and then still reports
    // the end of the shorter file.
    r = t.run("-l short long");
    EXPECT_EQ(r.out, "     3 121 143\r\n");
    EXPECT_EQ(r.err, "cmp: EOF on short\r\n");
    EXPECT_EQ(r.status, 1u);
}

TEST(Cmp, StandardInputAndOffsets)
{
    Cmp t;
    t.file("f", "hello world\n");
    auto r = t.run("- f", "hello world\n");
    EXPECT_EQ(r.status, 0u);
    r = t.run("- f", "hello World\n");
    EXPECT_EQ(r.out, "- f differ: char 7, line 1\r\n");
    // Offsets: the first compared byte is byte 1.
    t.file("a", "0123456789ABCDEF");
    t.file("b", "xxxxxxxxxxxxxxxxxxxxxxxxxx0123456789ABCDEF");
    // 26, 0x1a and 032 are the same offset, so decimal, hex and octal spellings are all accepted.
    EXPECT_EQ(t.run("a b 0 26").status, 0u);
    EXPECT_EQ(t.run("a b 0 0x1a").status, 0u);
    EXPECT_EQ(t.run("a b 0 032").status, 0u);
    t.file("c", "0123456789abcdef");
    r = t.run("a c 10 0x0a");
    EXPECT_EQ(r.out, "a c differ: char 1, line 1\r\n");
    // Skipping on a pipe reads and discards.
    r = t.run("- a 3", "xyz0123456789ABCDEF");
    EXPECT_EQ(r.status, 0u);
    // The 11 bytes of input run out while skipping, so standard input is named as the file that
    // ended.
    r = t.run("- a 100", "short input");
    EXPECT_EQ(r.err, "cmp: EOF on -\r\n");
    EXPECT_EQ(r.status, 1u);
    // Both operands standard input: one stream, identical to itself.
    EXPECT_EQ(t.run("- -", "anything").status, 0u);
}

TEST(Cmp, BadOffsets)
{
    Cmp t;
    t.file("a", "x");
    t.file("b", "x");
    auto r = t.run("a b 12x");
    EXPECT_EQ(r.err, "cmp: Badly formed number in \"12x\"\r\n");
    EXPECT_EQ(r.status, 3u);
    // The range 0..4294967295 is the full unsigned 32-bit span; the next case is one past it.
    r = t.run("a b -1");
    EXPECT_EQ(r.err, "cmp: Number \"-1\" not in range 0..4294967295\r\n");
    EXPECT_EQ(r.status, 3u);
    r = t.run("a b 0 4294967296");
    EXPECT_EQ(r.err, "cmp: Number \"4294967296\" not in range 0..4294967295\r\n");
    EXPECT_EQ(r.status, 3u);
    // A leading blank does not hide the sign: " -0" is rejected as out of range, not taken as
    // zero.
    r = t.run("a b \" -0\"");
    EXPECT_EQ(r.err, "cmp: Number \" -0\" not in range 0..4294967295\r\n");
    // Offsets past the end of a file leave nothing to compare there.
    r = t.run("a b 4294967295 0");
    EXPECT_EQ(r.err, "cmp: EOF on a\r\n");
    EXPECT_EQ(r.status, 1u);
    // An empty offset and " +0" both count as zero, so the files compare equal.
    EXPECT_EQ(t.run("a b \"\" \" +0\"").status, 0u);
}

TEST(Cmp, UsageErrors)
{
    Cmp t;
    t.file("a", "x");
    // One operand, five operands and none at all each fall outside two files plus up to two
    // offsets.
    for (const char *words : {"a", "a a 1 2 3", ""}) {
        auto r = t.run(words);
        EXPECT_EQ(r.err, std::string("cmp: too few or too many args\r\n") + USAGE) << words;
        EXPECT_EQ(r.status, 2u) << words;
    }
    auto r = t.run("-q a a");
    EXPECT_EQ(r.err, std::string("cmp: Unknown option -q\r\n") + USAGE);
    EXPECT_EQ(r.status, 2u);
}

TEST(Cmp, OpenFailuresUseTheSystemText)
{
    Cmp t;
    t.file("a", "x");
    auto r = t.run("a missing");
    EXPECT_EQ(r.err, "cmp: missing: " + support::system_text(ERROR_FILE_NOT_FOUND) + "\r\n");
    EXPECT_EQ(r.status, 3u);
    // The system text for opening a directory is not fixed here, so only the prefix with the name
    // is checked.
    CreateDirectoryA(t.path("dir").c_str(), nullptr);
    r = t.run("dir a");
    EXPECT_EQ(r.err.rfind("cmp: dir: ", 0), 0u) << r.err;
    EXPECT_EQ(r.status, 3u);
    r = t.run("\"\" a");
    EXPECT_EQ(r.err.rfind("cmp: : ", 0), 0u) << r.err;
    EXPECT_EQ(r.status, 3u);
}

TEST(Cmp, ReadErrorInTheMiddleIsTrouble)
{
    // The first file is a named pipe whose server sends two blocks and then
    // disconnects: the next read fails (a closed pipe would be a plain end
    // of file instead).
    Cmp t;
    // Only the first 20480 of these 30000 bytes go down the pipe, so the comparison is still
    // running when the read fails.
    std::string data(30000, 'd');
    t.file("copy", data);
    for (const char *opts : {"", "-s "}) {
        // The process id keeps the pipe name apart from other test processes; the server of each
        // round is closed before the next round creates the name again.
        std::string name = "\\\\.\\pipe\\norv_cmp_" + std::to_string(GetCurrentProcessId());
        HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1,
                                         65536, 65536, 0, nullptr);
        ASSERT_NE(server, INVALID_HANDLE_VALUE);
        std::thread feeder([&] {
            DWORD put;
            ConnectNamedPipe(server, nullptr);
            WriteFile(server, data.data(), 20480, &put, nullptr);
            FlushFileBuffers(server);  // returns once the client has read it all
            DisconnectNamedPipe(server);
        });
        auto r = t.run(std::string(opts) + name + " copy");
        // The join comes after the run, because the feeder blocks in FlushFileBuffers until cmp
        // has read everything.
        feeder.join();
        CloseHandle(server);
        EXPECT_EQ(r.out, "");
        std::string want = "cmp: " + name + ": " +
                           support::system_text(ERROR_PIPE_NOT_CONNECTED) + "\r\n";
        // Silent mode drops the message for the failed read but keeps status 3.
        EXPECT_EQ(r.err, *opts ? "" : want);
        EXPECT_EQ(r.status, 3u);
    }
}

TEST(Cmp, LongLinesAndSmallBuffers)
{
    Cmp t;
    std::string a(50000, 'q'), b = a;
    b[49999] = 'r';
    a[20000] = '\n';
    b[20000] = '\n';
    t.file("a", a);
    t.file("b", b);
    EXPECT_EQ(t.run("a b").out, "a b differ: char 50000, line 2\r\n");
    EXPECT_EQ(t.run("-b a b").out, "a b differ: char 50000, line 2\r\n");
    EXPECT_EQ(t.run("-b - b", a).out, "- b differ: char 50000, line 2\r\n");
}

// The oracle: what cmp must print and return for file contents a and b
// (already past their offsets), from the rules of the comparison.
struct Expect {
    std::string out, err;
    uint32_t status;
};

Expect oracle(const std::string &a, const std::string &b, const std::string &n1,
              const std::string &n2, bool list, bool silent, bool hex)
{
    Expect e{"", "", 0};
    size_t n = std::min(a.size(), b.size());
    unsigned long line = 1;
    bool differed = false;
    // Only the common length is compared. Line feeds are counted in a after each byte is checked,
    // so a difference on a line feed still reports the line that the line feed ends.
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            if (silent)
                return {"", "", 1};
            char buf[128];
            if (!list) {
                snprintf(buf, sizeof buf, "%s %s differ: char %lu, line %lu\r\n", n1.c_str(),
                         n2.c_str(), (unsigned long)i + 1, line);
                e.out += buf;
                e.status = 1;
                return e;
            }
            // Listing goes on through every difference, one line each, instead of stopping at the
            // first.
            snprintf(buf, sizeof buf, hex ? "%6lu  %.2x  %.2x\r\n" : "%6lu %3.3o %3.3o\r\n",
                     (unsigned long)i + 1, (unsigned)(unsigned char)a[i],
                     (unsigned)(unsigned char)b[i]);
            e.out += buf;
            differed = true;
        }
        if (a[i] == '\n')
            ++line;
    }
    // A length mismatch names the shorter operand and gives status 1, even after listed
    // differences.
    if (a.size() != b.size()) {
        if (!silent)
            e.err = "cmp: EOF on " + (a.size() < b.size() ? n1 : n2) + "\r\n";
        e.status = 1;
        return e;
    }
    e.status = differed ? 1 : 0;
    return e;
}

TEST(Cmp, PropertyMatchesTheOracle)
{
    Cmp t;
    // A fixed seed makes every round repeatable, and each failure message names its round and
    // command.
    std::mt19937 rng(20261208);
    auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
    for (int round = 0; round < 300; ++round) {
        // Random content with line feeds, a shared prefix, and differences.
        std::string base;
        // One round in four gets up to 2999 bytes and the rest up to 59, so both short runs and
        // multi-buffer runs occur.
        int len = pick(4) == 0 ? pick(3000) : pick(60);
        for (int i = 0; i < len; ++i)
            base += pick(8) == 0 ? '\n' : (char)('a' + pick(4));
        std::string a = base, b = base;
        // Up to three random bytes of b change; a change may write the byte that is already there,
        // leaving b equal to a.
        for (int d = pick(4); d > 0 && !b.empty(); --d)
            b[(size_t)pick((int)b.size())] = (char)pick(256);
        // Cutting a and lengthening b give the end-of-file cases, with either file the shorter.
        if (pick(3) == 0)
            a.resize((size_t)pick((int)a.size() + 1));
        if (pick(3) == 0)
            b += std::string((size_t)pick(40), 'z');
        size_t s1 = pick(3) == 0 ? (size_t)pick(20) : 0;
        size_t s2 = pick(3) == 0 ? (size_t)pick(20) : 0;
        bool list = pick(2), silent = pick(5) == 0, hex = pick(3) == 0, small = pick(3) == 0;
        bool from_stdin = pick(4) == 0;

        t.file("p1", a);
        t.file("p2", b);
        std::string name1 = from_stdin ? "-" : "p1";
        std::string words;
        if (small) words += "-b ";
        if (list) words += "-l ";
        if (hex) words += "-x ";
        if (silent) words += "-s ";
        words += name1 + " p2";
        if (s1 || s2)
            words += " " + std::to_string(s1) + " " + std::to_string(s2);

        // An offset at or past the end leaves an empty string for the oracle.
        std::string ca = s1 < a.size() ? a.substr(s1) : "";
        std::string cb = s2 < b.size() ? b.substr(s2) : "";
        Expect want;
        // The check is strictly greater: a skip that uses up exactly all of standard input leaves
        // nothing to compare, which the oracle's empty input already covers.
        if (from_stdin && s1 > a.size())
            want = {"", silent ? "" : "cmp: EOF on -\r\n", 1};  // skipping a pipe hit its end
        else
            want = oracle(ca, cb, name1, "p2", list, silent, hex);
        auto r = t.run(words, from_stdin ? a : "");
        // ASSERT stops the loop at the first failing round, so the log shows one command.
        ASSERT_EQ(r.out, want.out) << "round " << round << ": cmp " << words;
        ASSERT_EQ(r.err, want.err) << "round " << round << ": cmp " << words;
        ASSERT_EQ(r.status, want.status) << "round " << round << ": cmp " << words;
    }
}

} // namespace

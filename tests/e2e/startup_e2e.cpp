// Start-up seen from outside: exact command lines, environment blocks and
// argument blocks handed to the probe, and what it reports back.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

using Lines = std::vector<std::string>;

// The values of the probe's output lines that begin with `key`.
Lines values(const std::string &out, const std::string &key)
{
    Lines v;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t nl = out.find('\n', pos);
        if (nl == std::string::npos)
            nl = out.size();
        std::string l = out.substr(pos, nl - pos);
        if (l.compare(0, key.size(), key) == 0)
            v.push_back(l.substr(key.size()));
        pos = nl + 1;
    }
    return v;
}

// The environment entries the probe saw, less those that Wine adds to every
// process's environment block.
Lines user_env(const std::string &out)
{
    Lines v;
    for (const std::string &e : values(out, "env="))
        if (e.compare(0, 4, "WINE") != 0 && e.compare(0, 12, "SystemDrive=") != 0 &&
            e.compare(0, 11, "SystemRoot=") != 0)
            v.push_back(e);
    return v;
}

harness::Result probe(const std::string &cmdline, std::vector<std::string> env = {"A=1"})
{
    harness::Run how;
    how.command_line = cmdline;
    how.env = env;
    return harness::run(harness::program("startup_probe"), how);
}

Lines args(const harness::Result &r) { return values(r.out, "argv="); }

// The splitting rules are the unit tests' (argv_test); a real process adds
// the program's own quoted path and a command line longer than 30,000 bytes.
TEST(StartupQuoting, QuotedProgramPathIsArgvZero)
{
    EXPECT_EQ(args(probe("\"C:\\my dir\\prog.exe\" x")), (Lines{"C:\\my dir\\prog.exe", "x"}));
}

TEST(StartupQuoting, WildcardWordsWithoutMatchesOrInQuotesPassUnchanged)
{
    EXPECT_EQ(args(probe("prog *.nothing-matches \"*\" '[a]'")),
              (Lines{"prog", "*.nothing-matches", "*", "[a]"}));
}

TEST(StartupQuoting, LongCommandLine)
{
    std::string cmd = "prog";
    for (int i = 0; i < 3000; ++i)
        cmd += " w" + std::to_string(i % 10) + "xxxxxxx";
    ASSERT_GT(cmd.size(), 30000u);
    auto r = probe(cmd);
    EXPECT_EQ(values(r.out, "argc="), Lines{"3001"});
    EXPECT_EQ(args(r).back(), "w9xxxxxxx");
}

TEST(StartupEntries, TabAnnouncesArgumentEntries)
{
    auto r = probe("prog\tignored words here", {"X=1", "~mv", "Y=2", "~a", "~b=c"});
    EXPECT_EQ(values(r.out, "argc="), Lines{"3"});
    EXPECT_EQ(args(r), (Lines{"mv", "a", "b=c"}));
    EXPECT_EQ(user_env(r.out), (Lines{"X=1", "Y=2"}));
}

TEST(StartupEntries, EntriesIgnoredWithoutTheTab)
{
    auto r = probe("prog real", {"~mv", "~a"});
    EXPECT_EQ(args(r), (Lines{"prog", "real"}));
    EXPECT_EQ(user_env(r.out), Lines{});
    // A tab with no entries falls back to the command line.
    EXPECT_EQ(args(probe("prog\tx y", {"A=1"})), (Lines{"prog", "x", "y"}));
}

TEST(StartupEnvironment, SearchPathNormalisedAndLast)
{
    EXPECT_EQ(user_env(probe("p", {"A=1", "Path=C:\\bin", "B=2"}).out),
              (Lines{"A=1", "B=2", "PATH=C:\\bin"}));
    EXPECT_EQ(user_env(probe("p", {"PATH=C:\\up", "A=1", "Path=C:\\mixed"}).out),
              (Lines{"A=1", "PATH=C:\\up"}));
    EXPECT_EQ(user_env(probe("p", {"path=C:\\low", "A=1"}).out), (Lines{"A=1"}));
    EXPECT_EQ(user_env(probe("p", {"PAth=C:\\odd"}).out), Lines{});
}

TEST(StartupEnvironment, DriveDirectoriesKeptApart)
{
    auto r = probe("p", {"=C:=C:\\work", "A=1", "=D:=D:\\x"});
    EXPECT_EQ(values(r.out, "drive="), (Lines{"=C:=C:\\work", "=D:=D:\\x"}));
    EXPECT_EQ(user_env(r.out), (Lines{"A=1"}));
}

TEST(StartupEnvironment, ThousandsOfEntries)
{
    std::vector<std::string> env;
    for (int i = 0; i < 3000; ++i)
        env.push_back("V" + std::to_string(i) + "=" + std::to_string(i * 7));
    auto r = probe("p", env);
    Lines e = user_env(r.out);
    ASSERT_EQ(e.size(), 3000u);
    EXPECT_EQ(e[2999], "V2999=20993");
}

TEST(StartupBlock, ValidBlockWinsOverTheCommandLine)
{
    harness::Run how;
    how.command_line = "prog from the line";
    how.env = Lines{"A=1"};
    how.arg_block = Lines{"mv", "with space", "", "q\"uote"};
    auto r = harness::run(harness::program("startup_probe"), how);
    EXPECT_EQ(values(r.out, "argc="), Lines{"4"});
    EXPECT_EQ(args(r), (Lines{"mv", "with space", "", "q\"uote"}));
    EXPECT_EQ(user_env(r.out), Lines{"A=1"});  // NORVARGS= is removed

    how.arg_block = Lines{};
    r = harness::run(harness::program("startup_probe"), how);
    EXPECT_EQ(values(r.out, "argc="), Lines{"0"});
}

TEST(StartupBlock, BlockForAnotherProcessOrBadHandleIsIgnored)
{
    harness::Run how;
    how.command_line = "prog line";
    how.env = Lines{"A=1"};
    how.arg_block = Lines{"blockarg"};
    how.arg_block_pid_delta = 4;
    auto r = harness::run(harness::program("startup_probe"), how);
    EXPECT_EQ(args(r), (Lines{"prog", "line"}));
    EXPECT_EQ(user_env(r.out), Lines{"A=1"});

    for (const char *bad : {"zz", "", "4", "ffffffff", "123456789abcdef"}) {
        harness::Run b;
        b.command_line = "prog line";
        b.env = Lines{"A=1", std::string("NORVARGS=") + bad};
        auto rb = harness::run(harness::program("startup_probe"), b);
        EXPECT_EQ(rb.status, 0u) << bad;
        EXPECT_EQ(args(rb), (Lines{"prog", "line"})) << bad;
        EXPECT_EQ(user_env(rb.out), Lines{"A=1"}) << bad;
    }
}

TEST(StartupBlock, CountRunningPastTheViewIsInvalid)
{
    // The block states more strings than its view holds: start-up must not
    // read past the view, and falls back to the command line.
    for (uint32_t count : {100000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        harness::Run how;
        how.command_line = "prog line";
        how.env = Lines{"A=1"};
        how.arg_block = Lines{"a", "b"};
        how.arg_block_argc = count;
        auto r = harness::run(harness::program("startup_probe"), how);
        EXPECT_EQ(r.status, 0u) << count;
        EXPECT_EQ(args(r), (Lines{"prog", "line"})) << count;
        EXPECT_EQ(user_env(r.out), Lines{"A=1"}) << count;
    }
    // A count that fits the view's zero bytes is valid: the missing
    // strings are empty.
    harness::Run how;
    how.command_line = "prog line";
    how.env = Lines{"A=1"};
    how.arg_block = Lines{"a", "b"};
    how.arg_block_argc = 4;
    auto r = harness::run(harness::program("startup_probe"), how);
    EXPECT_EQ(args(r), (Lines{"a", "b", "", ""}));
}

TEST(StartupExit, StatusKeepsLowEightBits)
{
    auto r = probe("p", {"PROBE_ACTION=exit:300"});
    EXPECT_EQ(r.status, 44u);
    EXPECT_EQ(probe("p", {"PROBE_ACTION=exit:256"}).status, 0u);
    EXPECT_EQ(probe("p", {"PROBE_ACTION=exit:-1"}).status, 255u);
}

TEST(StartupExit, AtexitRunsNewestFirstAndRefusesThe33rd)
{
    auto r = probe("p", {"PROBE_ACTION=atexit"});
    EXPECT_EQ(r.status, 3u);
    EXPECT_EQ(values(r.out, "33rd atexit="), Lines{"-1"});
    EXPECT_EQ(values(r.out, "atexit ran "), (Lines{"2 as 1", "1 as 2"}));
}

TEST(StartupExit, UnhandledExceptionEndsWithItsCode)
{
    auto r = probe("p", {"PROBE_ACTION=crash"});
    EXPECT_EQ(r.status, 0xC0000005u);
}

TEST(StartupDescriptors, MissingStdinLeavesDescriptorZeroFreeOrAPlaceholder)
{
    // A child started with INVALID_HANDLE_VALUE as its standard input gets,
    // under Wine, that value (64-bit) or NULL (32-bit) from GetStdHandle.
    // NULL leaves descriptor 0 free; INVALID_HANDLE_VALUE makes it a
    // placeholder, whose read fails with errno unchanged and which closes
    // once.
    harness::Run how;
    how.command_line = "p";
    how.env = Lines{"PROBE_ACTION=stdin"};
    how.no_stdin = true;
    auto r = harness::run(harness::program("startup_probe"), how);
    Lines handle = values(r.out, "stdin=");
    ASSERT_EQ(handle.size(), 1u) << r.out;
    if (handle[0] == "null")
        EXPECT_EQ(values(r.out, "read="), Lines{"-1 errno=6 close=-1 again=-1"});
    else if (handle[0] == "invalid")
        EXPECT_EQ(values(r.out, "read="), Lines{"-1 errno=12345 close=0 again=-1"});
    else
        ADD_FAILURE() << "the child got a standard input handle: " << r.out;
}

TEST(StartupFailure, NoEnvironmentBlockIsTheStartupFailure)
{
    harness::Run how;
    how.command_line = "noenv_start";
    auto r = harness::run(harness::program("noenv_start"), how);
    EXPECT_EQ(r.err, "_main: memory allocation error during startup.\r\n");
    EXPECT_EQ(r.status, 127u);
}

} // namespace

// getopt's messages as a program prints them: on standard error, through the
// message catalog, naming the program by argv[0] as it was invoked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

harness::Result run_probe(const std::string &opts, const std::string &command_line,
                          bool opterr = true)
{
    harness::Run how;
    how.command_line = command_line;
    std::vector<std::string> env = harness::inherited_env();
    env.push_back("GETOPT_OPTS=" + opts);
    if (!opterr)
        env.push_back("GETOPT_OPTERR=0");
    how.env = env;
    return harness::run(harness::program("getopt_probe"), how);
}

TEST(GetoptMessages, UnknownOptionAndMissingArgument)
{
    auto r = run_probe("m:p", "mkdir -x -p -m");
    EXPECT_EQ(r.err, "mkdir: Unknown option -x\r\nmkdir: Option -m argument missing\r\n");
    EXPECT_EQ(r.out, "? p ? end@4\r\n");
    EXPECT_EQ(r.status, 0u);
}

TEST(GetoptMessages, ProgramNamedAsInvoked)
{
    auto r = run_probe("a", "C:\\tools\\CP.EXE -q");
    EXPECT_EQ(r.err, "C:\\tools\\CP.EXE: Unknown option -q\r\n");
}

TEST(GetoptMessages, PlusForms)
{
    auto r = run_probe("+ab", "prog +ax -b");
    EXPECT_EQ(r.err, "prog: Unknown option +x\r\n");
    EXPECT_EQ(r.out, "a ? b end@3\r\n");
    r = run_probe("+m:", "prog +m");
    EXPECT_EQ(r.err, "prog: Option +m argument missing\r\n");
    r = run_probe("a+", "prog -a +");
    EXPECT_EQ(r.err, "prog: Option + argument missing\r\n");
    EXPECT_EQ(r.out, "a ? end@3\r\n");
}

TEST(GetoptMessages, SilentModeAndOpterrPrintNothing)
{
    auto r = run_probe(":m:p", "mkdir -x -m");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "? : end@3\r\n");
    r = run_probe("m:p", "mkdir -x -m", false);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "? ? end@3\r\n");
}

TEST(GetoptMessages, OperandsAndTheEndOfOptions)
{
    auto r = run_probe("m:p", "mkdir -pm 755 dir");
    EXPECT_EQ(r.out, "p m=755 end@3\r\n");
    r = run_probe("ab", "prog -a -- -b");
    EXPECT_EQ(r.out, "a end@3\r\n");
    r = run_probe("a;", "prog -afoo -a foo");
    EXPECT_EQ(r.out, "a=foo a end@3\r\n");
    EXPECT_EQ(r.err, "");
}

} // namespace

// regex_probe from outside: each option reaches the library, and each kind
// of result is printed in its own form. The rules themselves are tested in
// process (tests/unit/regex_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

// Runs regex_probe with `args` as the rest of its command line, so the program's start-up splits
// the quoted words; every other setting keeps the harness default.
harness::Result probe(const std::string &args)
{
    harness::Run how;
    how.command_line = "regex_probe " + args;
    return harness::run(harness::program("regex_probe"), how);
}

// Eight unset pairs of five characters each; two leading pairs plus these make ten slots, and
// substr(5) drops one pair, so three set groups plus seven unset still give ten.
const std::string unset8 = "(?,?)(?,?)(?,?)(?,?)(?,?)(?,?)(?,?)(?,?)";

TEST(RegexProbe, OptionsAndResults)
{
    const struct {
        std::string args;
        std::string out;
    } cases[] = {
        {"-E \"(a|ab)(c|bcd)\" abcd", "(0,4)(0,1)(1,4)" + unset8.substr(5) + "\r\n"},
        {"\"\\(a\\)\\1\" xaa", "(1,3)(1,2)" + unset8 + "\r\n"},
        {"\"a|b\" b", "NOMATCH\r\n"},
        {"-E \"a|b\" b", "(0,1)(?,?)" + unset8 + "\r\n"},
        {"-i ABC xabc", "(1,4)(?,?)" + unset8 + "\r\n"},
        {"-w ab abc", "NOMATCH\r\n"},
        {"-b \"^a\" a", "NOMATCH\r\n"},
        {"-e \"a$\" a", "NOMATCH\r\n"},
        {"-n -E \"^b\" \"a\nb\"", "(2,3)(?,?)" + unset8 + "\r\n"},
        {"-N -E \"(a)\" a", "(?,?)(?,?)" + unset8 + "\r\n"},
        {"-E \"a{4294967297}\" a", "C15\r\n"},
        {"\"a*\" " + std::string(5000, 'a'), "E18\r\n"},
    };
    for (const auto &c : cases) {
        harness::Result r = probe(c.args);
        // The first 40 characters name the case without printing all 5000 subject bytes.
        EXPECT_EQ(r.out, c.out) << c.args.substr(0, 40);
        EXPECT_EQ(r.err, "");
        // Status stays 0 even for "C" and "E" lines, since failures are reported on standard
        // output.
        EXPECT_EQ(r.status, 0u);
    }
}

TEST(RegexProbe, UsageError)
{
    // One operand after the option gives argc - optind == 1, which the probe rejects.
    harness::Result r = probe("-E onlyone");
    EXPECT_EQ(r.status, 2u);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
}

} // namespace

// The road from stat to the owner number, run for real by a probe program
// with owner and group selection turned on.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"

namespace {

bool win95() { return (GetVersion() & 0x80000000u) != 0; }

harness::Result probe(const std::string &words, std::vector<std::string> extra = {})
{
    harness::Workspace w("stat_probe");
    w.file("f", "x");
    w.file("g", "y");
    harness::Run how;
    how.command_line = "stat_probe " + words;
    how.cwd = w.dir;
    std::vector<std::string> env = harness::inherited_env();
    env.insert(env.end(), extra.begin(), extra.end());
    how.env = env;
    harness::Result r = harness::run(harness::program("stat_probe"), how);
    std::erase(r.out, '\r');  // the probe writes text lines
    return r;
}

TEST(StatOwner, OwnerAndGroupNumbersWhenSelected)
{
    harness::Result r = probe("+owner f g");
    ASSERT_EQ(r.status, 0u) << r.err;
    if (win95()) {
        // No security information on this family: both stay 0.
        EXPECT_EQ(r.out, "f rc=0 uid=0 gid=0 owner=- group=- nlink=1\n"
                         "g rc=0 uid=0 gid=0 owner=- group=- nlink=1\n"
                         "table=none\n");
        return;
    }
    // The first owner met is number 1, the group 2; the second file's
    // owner and group are the same SIDs and keep their numbers.
    std::string user = r.out.substr(r.out.find("owner=") + 6);
    user = user.substr(0, user.find(' '));
    EXPECT_NE(user, "<unavail>");
    EXPECT_EQ(r.out, "f rc=0 uid=1 gid=2 owner=" + user + " group=None nlink=1\n"
                     "g rc=0 uid=1 gid=2 owner=" + user + " group=None nlink=1\n");
}

TEST(StatOwner, SwitchedOffOrNotSelected)
{
    const char *zero = "f rc=0 uid=0 gid=0 owner=- group=- nlink=1\ntable=none\n";
    harness::Result off = probe("+owner f", {"RQ_NTSECURITYINFO_OFF=1"});
    EXPECT_EQ(off.out, zero) << off.err;
    harness::Result plain = probe("f");
    EXPECT_EQ(plain.out, zero) << plain.err;
}

} // namespace

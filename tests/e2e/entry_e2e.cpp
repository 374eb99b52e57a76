// The programs start in the runtime's own entry, without the C runtime: the
// static constructors still run before the start-up.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

TEST(Entry, StaticConstructorsRunBeforeMain)
{
    harness::Run how;
    how.command_line = "p";
    how.env = std::vector<std::string>{"PROBE_ACTION=constructed"};
    auto r = harness::run(harness::program("startup_probe"), how);
    EXPECT_NE(r.out.find("\nconstructed=42\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0u);
}

} // namespace

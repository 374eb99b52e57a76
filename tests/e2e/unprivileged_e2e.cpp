// The suite runs Wine as an unprivileged user (tools/wine-run does that when
// started as root): as root, Wine lets a program open a read-only file for
// writing, and every rule about read-only files would pass for the wrong
// reason. This check fails when the programs run as root.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "harness.h"

namespace {

TEST(Unprivileged, ReadOnlyFileDoesNotOpenForWriting)
{
    std::string name = harness::scratch_dir() + "\\readonly.txt";
    support::write_file(name, "kept");
    ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
    harness::Run how;
    how.command_line = "p";
    how.env = std::vector<std::string>{"PROBE_ACTION=open:" + name + ":1"};  // O_WRONLY
    auto r = harness::run(harness::program("startup_probe"), how);
    SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_NE(r.out.find("open=-1 errno=5\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, name + ": " + support::system_text(5) + "\r\n");
    EXPECT_EQ(support::read_file(name), "kept");
}

} // namespace

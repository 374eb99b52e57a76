/*
 * Checks plan_open, which turns a path, open flags and a Windows 95 switch into a plan: the name
 * to open, the access mode, the access rights, the creation disposition, and whether a full path
 * is wanted. The tests cover Unix device names, console names, and how O_CREAT, O_TRUNC and O_EXCL
 * map to dispositions, including device names that always force open-existing.
 */
#include <gtest/gtest.h>
#include <string>
#include "runtime/io/openplan.h"

namespace norv {
namespace {

// "/dev/null" maps to "nul" on both systems, but only in lower case; "/dev/tty" becomes CONIN$
// opened read-write on the NT path, and "con" opened read-only on the Windows 95 path.
TEST(PlanOpen, UnixDeviceNames)
{
    EXPECT_STREQ(plan_open("/dev/null", O_WRONLY, false).name, "nul");
    EXPECT_STREQ(plan_open("/dev/null", O_WRONLY, true).name, "nul");
    EXPECT_STREQ(plan_open("/DEV/NULL", O_WRONLY, false).name, "/DEV/NULL");
    auto nt = plan_open("/dev/tty", O_RDONLY, false);
    EXPECT_STREQ(nt.name, "CONIN$");
    EXPECT_EQ(nt.access_mode, O_RDWR);
    EXPECT_EQ(nt.access, ACCESS_READ | ACCESS_WRITE);
    EXPECT_EQ(nt.disposition, DISP_OPEN_EXISTING);
    auto w95 = plan_open("/dev/tty", O_RDONLY, true);
    EXPECT_STREQ(w95.name, "con");
    EXPECT_EQ(w95.access_mode, O_RDONLY);
    EXPECT_EQ(w95.disposition, DISP_OPEN_EXISTING);
}

TEST(PlanOpen, ConsoleNames)
{
    auto con = plan_open("CoN", O_RDWR, false);
    EXPECT_EQ(con.access_mode, O_RDONLY);
    EXPECT_EQ(con.access, ACCESS_READ);
    EXPECT_EQ(con.disposition, DISP_OPEN_EXISTING);
    auto dcon = plan_open("/Dev/Con", O_RDWR | O_CREAT, true);
    EXPECT_EQ(dcon.access_mode, O_RDONLY);
    EXPECT_EQ(dcon.disposition, DISP_OPEN_EXISTING);
    EXPECT_TRUE(dcon.wants_full_path);
    auto out = plan_open("CONOUT$", O_WRONLY, false);
    EXPECT_EQ(out.access_mode, O_RDWR | O_WRONLY);
    EXPECT_EQ(out.access, ACCESS_READ | ACCESS_WRITE);
    EXPECT_EQ(out.disposition, DISP_OPEN_EXISTING);
    // The console input and output names mean nothing on Windows 95.
    auto out95 = plan_open("conout$", O_WRONLY | O_CREAT, true);
    EXPECT_EQ(out95.access, ACCESS_WRITE);
    EXPECT_EQ(out95.disposition, DISP_OPEN_ALWAYS);
}

// O_EXCL without O_CREAT leaves the open-existing disposition; a device name ending in a colon or
// starting "\/." keeps open-existing despite O_CREAT, "//x/y" does not, and access mode 3 grants
// both read and write rights.
TEST(PlanOpen, DispositionsAndDeviceOverrides)
{
    EXPECT_EQ(plan_open("f", O_RDONLY, false).disposition, DISP_OPEN_EXISTING);
    EXPECT_EQ(plan_open("f", O_CREAT, false).disposition, DISP_OPEN_ALWAYS);
    EXPECT_EQ(plan_open("f", O_TRUNC, false).disposition, DISP_TRUNCATE_EXISTING);
    EXPECT_EQ(plan_open("f", O_CREAT | O_TRUNC, false).disposition, DISP_CREATE_ALWAYS);
    EXPECT_EQ(plan_open("f", O_CREAT | O_TRUNC | O_EXCL, false).disposition, DISP_CREATE_NEW);
    EXPECT_EQ(plan_open("f", O_EXCL, false).disposition, DISP_OPEN_EXISTING);
    EXPECT_EQ(plan_open("COM1:", O_WRONLY | O_CREAT | O_TRUNC, false).disposition,
              DISP_OPEN_EXISTING);
    EXPECT_EQ(plan_open("\\/.\\pipe", O_CREAT, false).disposition, DISP_OPEN_EXISTING);
    EXPECT_EQ(plan_open("//x/y", O_CREAT, false).disposition, DISP_OPEN_ALWAYS);
    EXPECT_EQ(plan_open("", O_CREAT, false).disposition, DISP_OPEN_ALWAYS);
    EXPECT_EQ(plan_open("f", 3, false).access, ACCESS_READ | ACCESS_WRITE);
    EXPECT_FALSE(plan_open("nul", 0, false).wants_full_path);
    EXPECT_TRUE(plan_open("a\\b", 0, false).wants_full_path);
}

} // namespace
} // namespace norv

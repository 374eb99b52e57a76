#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include "runtime/confstr.h"
#include "runtime/errno.h"
#include "runtime/platform.h"
#include "runtime/rootdir.h"
#include "test_env.h"

namespace norv {
namespace {

class ConfigString : public testing::Test {
protected:
    TestEnvironment env;
    void SetUp() override { rootdir_forget(); }
    void TearDown() override { rootdir_forget(); }

    std::string get(unsigned n)
    {
        char buffer[1024];
        size_t r = config_string(n, buffer, sizeof buffer);
        EXPECT_EQ(r, std::strlen(buffer) + 1) << n;
        return buffer;
    }
    // The default search path as the family's folders give it.
    static std::string folders()
    {
        char sys[MAX_PATH], win[MAX_PATH];
        GetSystemDirectoryA(sys, MAX_PATH);
        GetWindowsDirectoryA(win, MAX_PATH);
        std::string s = is_win95() ? std::string(win) + ";" + win + "/COMMAND"
                                   : std::string(sys) + ";" + win;
        for (char &c : s)
            if (c == '\\')
                c = '/';
        return s;
    }
};

TEST_F(ConfigString, TheTable)
{
    const char *const table[] = {nullptr, "/norvnt/sh.exe", "/etc", "/etc", "/etc", "/etc/nls",
                                 "/usr/spool", "/tmp", "nul", nullptr, "/norvnt"};
    for (unsigned n = 1; n <= CONFIG_STRING_LAST; ++n) {
        if (table[n]) {
            EXPECT_EQ(get(n), table[n]) << n;
        }
    }
    EXPECT_EQ(get(9), is_win95() ? "con" : "CONIN$");
    EXPECT_EQ(get(0), "/norvnt;" + folders());
    EXPECT_EQ(get(0).find('\\'), std::string::npos);
}

TEST_F(ConfigString, UnderTheEmulatedRoot)
{
    env.set({"ROOTDIR=D:\\root\\"});
    EXPECT_EQ(get(0), "D:\\root/norvnt;" + folders());
    EXPECT_EQ(get(1), "D:\\root/norvnt/sh.exe");
    EXPECT_EQ(get(7), "D:\\root/tmp");
    EXPECT_EQ(get(8), "nul");
    EXPECT_EQ(get(9), is_win95() ? "con" : "CONIN$");
}

TEST_F(ConfigString, LengthAndCopyContract)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(config_string(5, buffer, 0), 9u);  // "/etc/nls"
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(config_string(5, buffer, 5), 9u);
    EXPECT_STREQ(buffer, "/etc");
    EXPECT_EQ(buffer[5], '#');
    EXPECT_EQ(config_string(5, buffer, 1), 9u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(buffer[1], 'e');  // left from the copy before

    errno = 0;
    EXPECT_EQ(config_string(11, buffer, sizeof buffer), 0u);
    EXPECT_EQ(errno, W_INVALID_FUNCTION);
    EXPECT_EQ(config_string(~0u, buffer, sizeof buffer), 0u);
}

} // namespace
} // namespace norv

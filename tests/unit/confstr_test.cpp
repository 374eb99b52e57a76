/*
 * Checks config_string, which copies the string at a numeric index into the caller's buffer and
 * returns the size that string needs, NUL included. One test compares every index with an expected
 * table, once without and once with an emulated root. The other test checks truncation, a zero
 * size and the answer for an unknown index.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include "runtime/fs/confstr.h"
#include "runtime/base/errno.h"
#include "runtime/base/platform.h"
#include "runtime/base/rootdir.h"
#include "test_env.h"

namespace norv {
namespace {

std::string get(unsigned n)
{
    char buffer[1024];
    size_t r = config_string(n, buffer, sizeof buffer);
    // Each entry fits in 1024 bytes, so the returned size must be the copied length plus one.
    EXPECT_EQ(r, std::strlen(buffer) + 1) << n;
    return buffer;
}

// The whole table, without and with an emulated root: "/" names under the
// root, the devices never; the default path from the family's folders.
TEST(ConfigString, TheTable)
{
    char sys[MAX_PATH], win[MAX_PATH];
    GetSystemDirectoryA(sys, MAX_PATH);
    GetWindowsDirectoryA(win, MAX_PATH);
    // The default path comes from the Windows folder and its COMMAND subfolder on the Windows 95
    // family, and from the system and Windows folders otherwise, with backslashes turned into
    // slashes.
    std::string folders = is_win95() ? std::string(win) + ";" + win + "/COMMAND"
                                     : std::string(sys) + ";" + win;
    for (char &c : folders)
        if (c == '\\')
            c = '/';
    std::string table[] = {"/norvnt;" + folders, "/norvnt/sh.exe", "/etc", "/etc", "/etc",
                           "/etc/nls", "/usr/spool", "/tmp", "nul",
                           is_win95() ? "con" : "CONIN$", "/norvnt"};
    TestEnvironment env;
    for (const char *root : {"", "D:\\root\\"}) {
        // The root found earlier is dropped so that the ROOTDIR value set next is the one used.
        rootdir_forget();
        env.set({std::string("ROOTDIR=") + root});
        for (unsigned n = 0; n <= CONFIG_STRING_LAST; ++n) {
            // Indexes 8 and 9 are the devices and never get the prefix. With root "D:\root\",
            // index 7 becomes "D:\root/tmp", without the root's trailing backslash.
            bool under_root = n != 8 && n != 9 && *root;
            EXPECT_EQ(get(n), (under_root ? "D:\\root" : "") + table[n]) << n << root;
        }
    }
    // The emulated root is forgotten again so that later tests do not see it.
    rootdir_forget();
}

TEST(ConfigString, LengthAndCopyContract)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    // A zero size writes nothing but still reports the 9 bytes needed.
    EXPECT_EQ(config_string(5, buffer, 0), 9u);  // "/etc/nls"
    EXPECT_EQ(buffer[0], '#');
    // Size 5 keeps four characters plus the NUL and leaves buffer[5] untouched.
    EXPECT_EQ(config_string(5, buffer, 5), 9u);
    EXPECT_STREQ(buffer, "/etc");
    EXPECT_EQ(buffer[5], '#');
    errno = 0;
    // An unknown index returns 0 and sets errno.
    EXPECT_EQ(config_string(11, buffer, sizeof buffer), 0u);
    EXPECT_EQ(errno, W_INVALID_FUNCTION);
}

} // namespace
} // namespace norv

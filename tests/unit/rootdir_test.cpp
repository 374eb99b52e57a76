#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/base/rootdir.h"
#include "runtime/base/process.h"
#include "test_env.h"

namespace norv {
namespace {

// Each case runs with an environment of its own and a forgotten root.
class Rootdir : public testing::Test {
protected:
    TestEnvironment env;

    void SetUp() override { rootdir_forget(); use_env({}); }
    void TearDown() override { rootdir_forget(); }
    void use_env(std::vector<std::string> e) { env.set(std::move(e)); }
};

TEST_F(Rootdir, UnsetRootLeavesNamesAloneUntilItIsSet)
{
    const char *name = "/etc/nls/x";
    EXPECT_EQ(rootdir_path(name), name);
    use_env({"ROOTDIR=D:/tools/"});
    EXPECT_STREQ(rootdir_path("/etc/nls"), "D:/tools/etc/nls");
}

TEST_F(Rootdir, TrailingSeparatorIsDroppedOnce)
{
    use_env({"ROOTDIR=D:\\root\\"});
    EXPECT_STREQ(rootdir_path("\\etc"), "D:\\root\\etc");
    EXPECT_STREQ(rootdir_path("\\etc"), "D:\\root\\etc");
    rootdir_forget();
    use_env({"ROOTDIR=D:\\root"});
    EXPECT_STREQ(rootdir_path("\\etc"), "D:\\root\\etc");
    // Only one separator goes, and it goes once: expansions agree.
    rootdir_forget();
    use_env({"ROOTDIR=D:/r//"});
    EXPECT_STREQ(rootdir_path("/a"), "D:/r//a");
    EXPECT_STREQ(rootdir_path("/a"), "D:/r//a");
}

TEST_F(Rootdir, OneCharacterAndEmptyRoots)
{
    // "//etc/..." would name a host: a lone separator adds nothing.
    for (const char *r : {"ROOTDIR=/", "ROOTDIR=\\"}) {
        rootdir_forget();
        use_env({r});
        EXPECT_STREQ(rootdir_path("/etc/nls"), "/etc/nls") << r;
    }
    rootdir_forget();
    use_env({"ROOTDIR="});
    EXPECT_STREQ(rootdir_path("/etc"), "/etc");
}

TEST_F(Rootdir, RelativeNamesAreNeverExpanded)
{
    use_env({"ROOTDIR=D:/root"});
    const char *names[] = {"etc/x", "", "C:/x", "x/"};
    for (const char *n : names)
        EXPECT_EQ(rootdir_path(n), n) << n;
}

TEST_F(Rootdir, RootIsKeptOnceFound)
{
    use_env({"ROOTDIR=D:/one"});
    EXPECT_STREQ(rootdir_path("/x"), "D:/one/x");
    use_env({"ROOTDIR=D:/two"});
    EXPECT_STREQ(rootdir_path("/x"), "D:/one/x");
}

TEST_F(Rootdir, SharedBufferIsReusedAndGrows)
{
    use_env({"ROOTDIR=R:"});
    const char *a = rootdir_path("/long/name/here");
    std::string first = a;
    const char *b = rootdir_path("/b");
    EXPECT_EQ(a, b);  // the smaller result reuses the buffer
    EXPECT_STREQ(b, "R:/b");
    EXPECT_NE(first, std::string(a));
    std::string big = "/" + std::string(5000, 'z');
    EXPECT_EQ(std::string(rootdir_path(big.c_str())), "R:" + big);
}

TEST_F(Rootdir, PreviousResultMayBeExpandedAgain)
{
    // With a UNC root, a result begins with a separator itself; expanding
    // it again must not read the buffer it is being written into.
    use_env({"ROOTDIR=//s/r"});
    const char *once = rootdir_path("/etc");
    EXPECT_STREQ(rootdir_path(once), "//s/r//s/r/etc");
    const char *twice = rootdir_path("/etc");
    EXPECT_STREQ(rootdir_path(twice + 1), "//s/r/s/r/etc");  // a tail of the buffer
}

} // namespace
} // namespace norv

/*
 * Tests glob on a scratch folder that SetUp fills: result codes and stored paths under each flag,
 * the error callback, reserved offsets with GLOB_APPEND, vector growth, and a drive-relative
 * pattern. Each test globs patterns under the folder and compares the stored paths with the
 * folder's prefix cut off. expect_sound checks the vector's layout and terminator after calls.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/match/glob.h"
#include "support/files.h"
#include "test_env.h"

namespace norv {
namespace {

using Paths = std::vector<std::string>;

// A folder of B.h, a.c, b.c, .hid.c, sub/x.c and an empty sub2.
class Glob : public testing::Test {
protected:
    support::ScratchDir scratch{"glob"};
    const std::string dir = scratch.path;
    // With no DUALCASE in the test's environment, names match with case folded, so "*.C" finds a.c
    // and b.c.
    TestEnvironment env;  // no DUALCASE

    void SetUp() override
    {
        // The two folders are made before the files, so that sub\x.c has its folder.
        scratch.make("sub", 0, true);
        scratch.make("sub2", 0, true);
        for (const char *f : {"B.h", "a.c", "b.c", ".hid.c", "sub\\x.c"})
            scratch.make(f);
    }

    // The paths stored from slot `from` on, with the folder's prefix cut.
    Paths stored(const glob_t &g, size_t from = 0)
    {
        Paths v;
        std::string prefix = dir + "/";
        for (size_t i = from; i < g.gl_pathc; ++i) {
            std::string p = g.gl_first[i];
            // Paths that do not start with the folder prefix are kept whole, such as the
            // drive-relative results.
            v.push_back(p.compare(0, prefix.size(), prefix) == 0 ? p.substr(prefix.size()) : p);
        }
        return v;
    }
};

// The vector is terminated and keeps a free slot after every call.
void expect_sound(const glob_t &g)
{
    // gl_first must skip the gl_offs reserved slots at the front of gl_pathv.
    EXPECT_EQ(g.gl_first, g.gl_pathv + g.gl_offs);
    // Strictly less than the capacity, so the slot after the last path exists for the NULL
    // terminator.
    EXPECT_LT(g.gl_offs + g.gl_pathc, g.gl_capacity);
    EXPECT_EQ(g.gl_first[g.gl_pathc], nullptr);
}

TEST_F(Glob, FlagsTable)
{
    struct Row {
        const char *pattern;
        int flags;
        int result;
        Paths paths;
    } rows[] = {
        {"*", 0, 0, {"B.h", "a.c", "b.c", "sub", "sub2"}},  // byte order, no leading period
        {"*.C", 0, 0, {"a.c", "b.c"}},                      // folded
        {"*.q", 0, GLOB_NOMATCH, {}},
        {"*.q", GLOB_NOCHECK, 0, {"*.q"}},
        {"nosuch.c", 0, GLOB_NOMATCH, {}},  // a literal path must exist ...
        {"nosuch.c", GLOB_NOCHECK, 0, {"nosuch.c"}},  // ... unless the pattern is kept anyway
        {"s*", GLOB_MARK, 0, {"sub/", "sub2/"}},
        {"sub", GLOB_MARK, 0, {"sub/"}},
        {"sub/", GLOB_MARK, 0, {"sub/"}},
        {"*/x.c", 0, 0, {"sub/x.c"}},
        {"*/*.c", GLOB_ERR, 0, {"sub/x.c"}},  // files met on the way are no error
        {"*\\x.?", 0, 0, {"sub\\x.c"}},
        {"[ab].c", 0, 0, {"a.c", "b.c"}},
        {"nosuch/*.c", 0, GLOB_NOMATCH, {}},
        {"nosuch/*.c", GLOB_ERR, GLOB_ABORTED, {}},
        {"nosuch/*.c", GLOB_ERR | GLOB_NOCHECK, GLOB_ABORTED, {}},
    };
    for (const Row &r : rows) {
        glob_t g{};
        std::string pattern = dir + "/" + r.pattern;
        EXPECT_EQ(glob(pattern.c_str(), r.flags, nullptr, &g), r.result) << r.pattern;
        Paths want;
        for (const std::string &p : r.paths)
            want.push_back(p == r.pattern ? pattern.substr(dir.size() + 1) : p);
        EXPECT_EQ(stored(g), want) << r.pattern << " flags " << r.flags;
        expect_sound(g);
    }
}

TEST_F(Glob, CallbackSeesTheDirectoryAsWritten)
{
    static std::string seen;
    static int seen_errno;
    // Unary + turns each capture-less lambda into a plain function pointer. One returns 1 to stop
    // glob and the other returns 0 to go on, and both record their arguments in statics, since a
    // function pointer cannot capture.
    auto answer = [](int stop) {
        return stop ? +[](const char *d, int e) { seen = d, seen_errno = e; return 1; }
                    : +[](const char *d, int e) { seen = d, seen_errno = e; return 0; };
    };
    glob_t g{};
    std::string pattern = dir + "/nosuch/*.c";
    // A callback that returns 1 aborts even without GLOB_ERR.
    EXPECT_EQ(glob(pattern.c_str(), 0, answer(1), &g), GLOB_ABORTED);
    // The directory is reported as the pattern spells it, slash included.
    EXPECT_EQ(seen, dir + "/nosuch/");
    EXPECT_EQ(seen_errno, 3);
    seen.clear();
    // A callback that returns 0 lets glob go on; nothing matches, so GLOB_NOCHECK keeps the
    // pattern.
    EXPECT_EQ(glob(pattern.c_str(), GLOB_NOCHECK, answer(0), &g), 0);
    EXPECT_EQ(seen, dir + "/nosuch/");
    EXPECT_EQ(stored(g), Paths{"nosuch/*.c"});
}

TEST_F(Glob, OffsetsAppendAndUnsortedOrder)
{
    glob_t g{};
    // With GLOB_DOOFFS, gl_offs 2 reserves two NULL slots ahead of the first path.
    g.gl_offs = 2;
    std::string h = dir + "/*.h", c = dir + "/*.c";
    ASSERT_EQ(glob(h.c_str(), GLOB_DOOFFS, nullptr, &g), 0);
    EXPECT_EQ(g.gl_pathv[0], nullptr);
    EXPECT_EQ(g.gl_pathv[1], nullptr);
    // Appended paths follow the earlier ones, and the reserved slots stay in place.
    ASSERT_EQ(glob(c.c_str(), GLOB_DOOFFS | GLOB_APPEND, nullptr, &g), 0);
    EXPECT_EQ(stored(g), (Paths{"B.h", "a.c", "b.c"}));  // each call's paths sorted apart
    expect_sound(g);

    glob_t u{};
    ASSERT_EQ(glob(c.c_str(), GLOB_NOSORT, nullptr, &u), 0);
    Paths got = stored(u);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(u.gl_offs, 0u);  // offsets only with their flag
}

TEST_F(Glob, VectorGrowsByDoubling)
{
    for (int i = 100; i < 140; ++i)
        scratch.make(std::string("f").append(std::to_string(i)));
    glob_t g{};
    std::string pattern = dir + "/f*";
    ASSERT_EQ(glob(pattern.c_str(), 0, nullptr, &g), 0);
    ASSERT_EQ(g.gl_pathc, 40u);
    // 40 paths plus the terminator need 41 slots; the capacity is the doubled size of 64.
    EXPECT_EQ(g.gl_capacity, 64u);
    // Byte order puts f100 first and f139 last.
    EXPECT_EQ(stored(g).front(), "f100");
    EXPECT_EQ(stored(g).back(), "f139");
    expect_sound(g);
}

// "X:pattern" lists the current directory of drive X.
TEST_F(Glob, DrivePrefixListsThatDrivesDirectory)
{
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    // The current directory is restored before any assertion, so a failure cannot leave it
    // changed.
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    // The drive letter and colon, then the pattern with no slash; results keep that prefix, as in
    // "C:a.c".
    std::string pattern = dir.substr(0, 2) + "*.c";
    glob_t g{};
    int r = glob(pattern.c_str(), 0, nullptr, &g);
    SetCurrentDirectoryA(saved);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(stored(g), (Paths{dir.substr(0, 2) + "a.c", dir.substr(0, 2) + "b.c"}));
}

} // namespace
} // namespace norv

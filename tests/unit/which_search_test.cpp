#include <gtest/gtest.h>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>
#include "cmd/which/search.h"

namespace norv {
namespace {

// Records every candidate offered; stops at the ones in `found`.
struct Recorder {
    std::vector<std::string> tried;
    std::set<std::string> found;
    static bool test(const char *candidate, void *self)
    {
        auto *r = static_cast<Recorder *>(self);
        r->tried.push_back(candidate);
        return r->found.count(candidate) != 0;
    }
};

std::vector<std::string> tries(const char *name, const char *path, Recorder r = {})
{
    CandidateBuffer buffer;
    buffer.resize = realloc;
    EXPECT_NE(search_command(name, path, buffer, Recorder::test, &r), SearchEnd::NoMemory);
    free(buffer.text);
    return r.tried;
}

using V = std::vector<std::string>;

TEST(WhichSearch, ExtensionsInOrderNeverBare)
{
    EXPECT_EQ(tries("foo", "D:\\bin;/x/"),
              (V{"foo.com", "foo.exe", "foo.bat", "foo.cmd", "D:\\bin/foo.com", "D:\\bin/foo.exe",
                 "D:\\bin/foo.bat", "D:\\bin/foo.cmd", "/x/foo.com", "/x/foo.exe", "/x/foo.bat",
                 "/x/foo.cmd"}));
    EXPECT_EQ(tries("foo.sh", "a;b\\"), (V{"foo.sh", "a/foo.sh", "b\\foo.sh"}));
    // A dot in a folder name is no extension.
    EXPECT_EQ(tries("foo", "my.d").back(), "my.d/foo.cmd");
    EXPECT_EQ(tries("sub\\foo", "p").size(), 8u);
    EXPECT_EQ(tries("sub\\foo", "p")[4], "p/sub\\foo.com");
}

TEST(WhichSearch, NamesWithSlashAreTriedAlone)
{
    EXPECT_EQ(tries("dir.d/foo", "a;b"),
              (V{"dir.d/foo.com", "dir.d/foo.exe", "dir.d/foo.bat", "dir.d/foo.cmd"}));
    EXPECT_EQ(tries("./x.exe", "a"), V{"./x.exe"});
}

TEST(WhichSearch, EmptyElementsDoNotRepeatTheFirstTry)
{
    V expected{"f.exe", "a/f.exe", "b/f.exe"};
    for (const char *path : {"a;b", ";a;b", "a;;b", "a;b;", ";;a;;;b;;"})
        EXPECT_EQ(tries("f.exe", path), expected) << path;
    EXPECT_EQ(tries("f.exe", ""), V{"f.exe"});
    EXPECT_EQ(tries("f.exe", ";"), V{"f.exe"});
}

TEST(WhichSearch, StopsWhereTheTestSaysSo)
{
    Recorder r;
    r.found = {"b/foo.exe", "c/foo.com"};
    EXPECT_EQ(tries("foo", "a;b;c", r).back(), "b/foo.exe");
    EXPECT_EQ(tries("foo", "a;b;c", r).size(), 10u);
}

// Candidates of any length are built whole: no element or name is cut.
TEST(WhichSearch, LongElementsAndNames)
{
    std::string element(5000, 'e'), name(300, 'n');
    std::string path = "x;" + element + ";y";
    V t = tries(name.c_str(), path.c_str());
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(t[4], "x/" + name + ".com");
    EXPECT_EQ(t[11], element + "/" + name + ".cmd");
    EXPECT_EQ(t[15], "y/" + name + ".cmd");
}

TEST(WhichSearch, NoMemory)
{
    CandidateBuffer buffer;
    buffer.resize = [](void *, size_t) -> void * { return nullptr; };
    Recorder r;
    EXPECT_EQ(search_command("foo", "a", buffer, Recorder::test, &r), SearchEnd::NoMemory);
    EXPECT_TRUE(r.tried.empty());
}

TEST(WhichSearch, Extension)
{
    for (const char *yes : {"a.b", "x/a.b", "x.y/a.", ".profile"})
        EXPECT_TRUE(has_extension(yes)) << yes;
    for (const char *no : {"a", "x.y/a", "x.y\\a", "", "./a"})
        EXPECT_FALSE(has_extension(no)) << no;
}

} // namespace
} // namespace norv

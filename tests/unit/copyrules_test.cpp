/*
 * Checks the path and decision helpers behind the copy engine, and copy_file itself on real files.
 * Most tests are tables covering several tasks: joining and splitting names, trimming a target's
 * trailing separator and building canonical names. Others compare names, do free-space arithmetic,
 * plan how an existing target is replaced and choose how a folder link is visited. Canonical-name
 * tests fill the buffer past CANONICAL_SIZE with 'Z' to show nothing is written there. The
 * drive-space test and the last test use the real system drive and a scratch folder.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include "copyengine/copyfile.h"
#include "copyengine/copyrules.h"
#include "copyengine/syscopy.h"
#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/fs/stat.h"
#include "support/files.h"

namespace norv {
namespace {

TEST(CopyRules, JoinPath)
{
    // A '/' is added only between a nonempty dir and name when dir does not already end in '/',
    // '\\' or a drive colon; an empty name returns dir unchanged.
    struct Case { const char *dir, *name, *want; } cases[] = {
        {"dir", "name", "dir/name"}, {"dir/", "n", "dir/n"}, {"d\\", "n", "d\\n"},
        {"c:", "n", "c:n"},          {"", "n", "n"},         {"dir", "", "dir"},
    };
    for (const Case &c : cases) {
        char *joined = join_path(c.dir, c.name);
        ASSERT_NE(joined, nullptr) << c.dir << " + " << c.name;
        EXPECT_STREQ(joined, c.want);
        // Each joined name is heap memory that the caller frees.
        free(joined);
    }
    // 257 + "/" + 1 + NUL is the longest; one more is refused.
    std::string dir(257, 'd');
    char *joined = join_path(dir.c_str(), "n");
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(strlen(joined), 259u);
    free(joined);
    // At 258 characters of dir, the result would be 260 characters, so join_path returns null with
    // E_NAMETOOLONG.
    dir += 'd';
    errno = 0;
    EXPECT_EQ(join_path(dir.c_str(), "n"), nullptr);
    EXPECT_EQ(errno, E_NAMETOOLONG);
}

TEST(CopyRules, BaseName)
{
    // Trailing separators of either kind are dropped. A bare root, a drive root or a UNC share
    // root gives "", and empty input gives ".".
    struct Case { const char *path, *want; } cases[] = {
        {"", "."},        {".", "."},          {"a/b", "b"},         {"a\\b//\\", "b"},
        {"c:/", ""},      {"/", ""},           {"c:foo", "foo"},     {"c:/x/y/", "y"},
        {"..", ".."},     {"dir/..", ".."},    {"//host/share", ""}, {"\\\\host\\share\\f\\", "f"},
        {"name", "name"},
    };
    EXPECT_STREQ(base_name(nullptr), ".");
    for (const Case &c : cases) {
        std::string copy = c.path;
        EXPECT_STREQ(base_name(copy.data()), c.want) << c.path;
    }
}

TEST(CopyRules, TrailingSeparatorOfTarget)
{
    // Stripping applies only when a name precedes the trailing separator; roots such as "/" or
    // "c:/" keep theirs, and names without one have nothing to strip.
    struct Case { const char *target; bool strip; } cases[] = {
        {"/", false},   {"\\", false},     {"c:/", false},   {"Z:\\", false},
        {"dir", false}, {"", false},       {"c:", false},    {"dir/", true},
        {"dir\\", true}, {"c:/dir/", true}, {"c:dir\\", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(strip_target_separator(c.target), c.strip) << c.target;
}

TEST(CopyRules, BelowSourceRootSkipsOneSeparatorOnlyWhenThere)
{
    // The second argument is the root's length; one separator right after the root is skipped, and
    // none is skipped when the root already ended in '/' or ':'.
    EXPECT_STREQ(below_root("src/a/b", 3), "a/b");
    EXPECT_STREQ(below_root("src/a", 4), "a");     // the root was "src/"
    EXPECT_STREQ(below_root("c:name", 2), "name");  // the root was "c:"
    EXPECT_STREQ(below_root("src", 3), "");
}

TEST(CopyRules, CanonicalByHand)
{
    // The results are lowercase with '/' separators, doubled separators are collapsed and "." and
    // ".." are resolved. A rest starting with a separator replaces cwd, and a rest starting with
    // two separators is a UNC name that ignores both drive and cwd.
    struct Case { int drive; const char *cwd, *rest, *want; } cases[] = {
        {2, "Dir\\Sub", "File", "c:/dir/sub/file"},
        {2, "x", "/A//b\\", "c:/a/b"},
        {2, "a\\b", "..\\c", "c:/a/c"},
        {2, "a\\b", "./.../..", "c:/"},  // never above the drive
        {3, "", "", "d:/"},
        {2, "ignored", "//Host/Share/F", "//host/share/f"},
    };
    for (const Case &c : cases) {
        char out[CANONICAL_SIZE];
        ASSERT_TRUE(canonical_by_hand(c.drive, c.cwd, c.rest, out, sizeof out)) << c.rest;
        EXPECT_STREQ(out, c.want) << c.rest;
    }
}

TEST(CopyRules, CanonicalFormNeverPassesItsBuffer)
{
    // The cwd and forty extra components together are more than the buffer can hold, so the call
    // must fail.
    std::string cwd(200, 'c'), rest = "rel";
    for (int i = 0; i < 40; ++i)
        rest += "\\name";
    char out[CANONICAL_SIZE + 16];
    memset(out, 'Z', sizeof out);
    EXPECT_FALSE(canonical_by_hand(2, cwd.c_str(), rest.c_str(), out, CANONICAL_SIZE));
    for (size_t i = CANONICAL_SIZE; i < sizeof out; ++i)
        ASSERT_EQ(out[i], 'Z');
    // Through the system queries as well: a name far beyond the limit, and
    // a UNC name without a drive colon, stay within the buffer.
    std::string longname = "c:\\" + std::string(250, 'x') + rest;
    memset(out, 'Z', sizeof out);
    errno = 0;
    // A name far past the limit fails with null and E_NAMETOOLONG, without writing past the
    // buffer.
    EXPECT_EQ(canonical_path(longname.c_str(), out), nullptr);
    EXPECT_EQ(errno, E_NAMETOOLONG);
    for (size_t i = CANONICAL_SIZE; i < sizeof out; ++i)
        ASSERT_EQ(out[i], 'Z');
    // A UNC name with no drive colon is still accepted, lowercased and with slashes.
    ASSERT_NE(canonical_path("\\\\nohost\\Share\\F", out), nullptr);
    EXPECT_STREQ(out, "//nohost/share/f");
}

// Names that reach no file are compared as canonical names, without regard
// to case or to the separator.
TEST(CopyRules, SameFileByNameWhenNothingCanBeOpened)
{
    char out[CANONICAL_SIZE];
    // A missing path is still made canonical by name: "Such\\.." cancels out.
    ASSERT_NE(canonical_path("C:\\No\\Such\\..\\File", out), nullptr);
    EXPECT_STREQ(out, "c:/no/file");
    struct Case { const char *a, *b; int same; } cases[] = {
        {"C:\\norv-missing\\A", "c:/NORV-MISSING/a", 1},
        {"C:\\norv-missing\\x\\..\\a", "C:\\norv-missing\\a", 1},
        {"C:\\norv-missing\\a", "C:\\norv-missing\\b", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(same_file(c.a, c.b), c.same) << c.a << " " << c.b;
    // A name that cannot be made canonical may be the other one.
    std::string longname = "c:\\" + std::string(400, 'x');
    EXPECT_EQ(same_file(longname.c_str(), "C:\\norv-missing\\a"), 1);
}

TEST(CopyRules, DriveSpaceOfTheSystemDrive)
{
    DriveSpace space;
    // Filling with 0x55 makes a field the call leaves unset unlikely to pass the checks below.
    memset(&space, 0x55, sizeof space);
    ASSERT_EQ(drive_space(3, &space), 0);
    EXPECT_GT(space.free_sectors, 0u);
    EXPECT_GE(space.total_sectors, space.free_sectors);
    EXPECT_GT(space.bytes_per_sector, 0u);
    EXPECT_LT(strlen(space.volume_name), sizeof space.volume_name);
    errno = 0;
    // Drive number 27 fails with -1 and a nonzero errno.
    EXPECT_EQ(drive_space(27, &space), -1);
    EXPECT_NE(errno, 0);
}

TEST(CopyRules, FreeSpaceCountsTheOldTargetInSixtyFourBits)
{
    const uint64_t GiB = 1ull << 30;
    // A case fits when the free space plus the old target's size reaches the need; 60 plus 40
    // meets 100. In the last row, ~0 plus 5 would wrap to 4 if the sum overflowed and the case
    // would fail, so the expected true shows the sum does not wrap.
    struct Case { uint64_t free, target, need; bool fits; } cases[] = {
        {100, 0, 100, true},          {99, 0, 100, false},
        {60, 40, 100, true},          {5 * GiB, 0, 4 * GiB + GiB / 2, true},
        {GiB, 0, 5 * GiB, false},     {~0ull, 5, ~0ull, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(space_suffices(c.free, c.target, c.need), c.fits) << c.free << " " << c.need;
}

} // namespace
} // namespace norv

namespace norv {
namespace {

// A caller that saw no target (mv hands none over) only hints: a target
// that is there after all is copied over when the copy works, and kept
// when it fails.
TEST(CopyRules, ReplacePlan)
{
    using R = Replace;
    // With no target the plan is Fresh. A target that exists but is not regular goes Into. A
    // regular target gets a Temporary copy unless it is guarded, which is Refused. A guarded
    // regular target with the fourth fact set is Temporary again.
    struct Case { TargetFacts t; Replace want; } cases[] = {
        {{false, false, false, false}, R::Fresh},     {{true, false, true, false}, R::Into},
        {{true, true, false, false}, R::Temporary},   {{true, true, true, false}, R::Refused},
        {{true, true, true, true}, R::Temporary},
    };
    for (const Case &c : cases)
        EXPECT_EQ(replace_plan(c.t), c.want) << c.t.exists << c.t.regular << c.t.guarded;
}

TEST(CopyRules, FolderVisitAndRefusedOperands)
{
    using V = FolderVisit;
    // A link is copied through only while moving and refused when it is already on the path; every
    // other case walks the folder.
    struct Case { bool link, on_path, moving; FolderVisit want; } cases[] = {
        {false, false, false, V::Walk},       {true, false, false, V::Walk},
        {true, false, true, V::CopyThrough},  {true, true, false, V::LoopRefused},
        {true, true, true, V::LoopRefused},   {false, false, true, V::Walk},
    };
    for (const Case &c : cases)
        EXPECT_EQ(folder_visit(c.link, c.on_path, c.moving), c.want) << c.link << c.on_path;
    // The names "", "." and ".." are refused as operands, while "..." and other dotted names are
    // not.
    for (const char *name : {"", ".", ".."})
        EXPECT_TRUE(refused_operand_name(name)) << name;
    for (const char *name : {"...", ".x", "a"})
        EXPECT_FALSE(refused_operand_name(name)) << name;
    char key[10];
    // The key lowercases the path and turns '\\' into '/'; "d:/src/mk" plus the NUL exactly fills
    // ten bytes, so one more character fails.
    ASSERT_TRUE(made_key("D:\\Src/Mk", key, sizeof key));
    EXPECT_STREQ(key, "d:/src/mk");
    EXPECT_FALSE(made_key("D:\\Src/Mk1", key, sizeof key));
}

TEST(CopyEngine, TargetTheCallerDidNotSee)
{
    support::ScratchDir d("copyfile");
    std::string s = d / "s", t = d / "t";
    support::write_file(s, "new");
    support::write_file(t, "old");
    struct stat st;
    ASSERT_EQ(stat(s.c_str(), &st), 0);
    // All copy options are cleared so settings from other code do not change the outcome.
    copy_options = 0;
    // Opening the source with share mode 0 keeps the copy from reading it. The copy therefore
    // fails with 1, and the target the caller did not report keeps "old".
    HANDLE lock = CreateFileA(s.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(copy_file(s.c_str(), &st, t.c_str(), nullptr), 1);
    EXPECT_EQ(support::read_file(t), "old");
    CloseHandle(lock);
    // Found after all: an existing target, left for the caller to decide on.
    EXPECT_EQ(copy_file(s.c_str(), &st, t.c_str(), nullptr), COPY_FOUND_TARGET);
    EXPECT_EQ(support::read_file(t), "old");
    std::string fresh = d / "fresh";
    // A target name that does not exist yet is simply written, and m_cp returns 0.
    EXPECT_EQ(m_cp(s.c_str(), fresh.c_str(), &st, 0), 0);
    EXPECT_EQ(support::read_file(fresh), "new");
}

} // namespace
} // namespace norv

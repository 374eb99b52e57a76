// The attribute and path decisions of the directory and attribute changes.
// Wine does not keep read-only on directories, compression, temporary or
// offline, so these rows are checked here, as the attributes our code asks
// the system for.
#include <gtest/gtest.h>
#include <string>
#include "runtime/devname.h"
#include "runtime/fsrules.h"
#include "runtime/stat.h"

namespace norv {
namespace {

TEST(FsRules, DirectoryAttributesFromModeAndMask)
{
    struct Row {
        uint32_t mode, made_mode;
        int mask;
        uint32_t attributes;
    } rows[] = {
        {0755, S_IFDIR_ | 0777, 022, 0},
        {0755, S_IFDIR_ | 0777, 0222, A_READONLY},         // no write bit left
        {0555, S_IFDIR_ | 0777, 0, A_READONLY},
        {0777, S_IFDIR_ | 0777 | S_COMPRESSED, 0, A_COMPRESSED},  // inherited
        {0777 | S_COMPRESSED, S_IFDIR_ | 0777, 0, 0},      // never asked for
        {S_IFREG_ | 0777 | S_HIDDEN | S_SYSTEM | S_ARCHIVE, S_IFDIR_, 0,
         A_HIDDEN | A_SYSTEM | A_ARCHIVE},
        {0777 | S_TEMPORARY | S_OFFLINE, S_IFDIR_, 0777, A_TEMPORARY | A_OFFLINE | A_READONLY},
    };
    for (const Row &r : rows) {
        uint32_t mode = mkdir_mode(r.mode, r.made_mode, r.mask);
        EXPECT_EQ(mode & S_IFMT_, S_IFDIR_) << std::oct << r.mode;
        EXPECT_EQ(mode_to_attributes(mode), r.attributes) << std::oct << r.mode << " " << r.mask;
    }
}

TEST(FsRules, CompressionRequestOnlyWhenTheBitChanges)
{
    struct Row {
        uint32_t wanted, current;
        bool request;
        uint16_t format;
        uint32_t first;
        bool set_last;
    } rows[] = {
        {0, A_ARCHIVE, false, 0, 0, false},
        {A_COMPRESSED, A_COMPRESSED | A_ARCHIVE, false, 1, A_COMPRESSED, false},
        {A_COMPRESSED, A_ARCHIVE, true, 1, A_COMPRESSED, false},
        {A_HIDDEN, A_COMPRESSED, true, 0, A_HIDDEN, false},
        {A_READONLY, A_COMPRESSED, true, 0, 0, true},  // read-only only after the request
        {A_READONLY | A_COMPRESSED, A_READONLY, true, 1, A_COMPRESSED, true},
        {A_READONLY, A_READONLY, false, 0, A_READONLY, false},
    };
    for (const Row &r : rows) {
        ChmodPlan p = plan_chmod(r.wanted, r.current);
        EXPECT_EQ(p.compress_request, r.request) << r.wanted << " " << r.current;
        if (p.compress_request) {
            EXPECT_EQ(p.format, r.format) << r.wanted;
        }
        EXPECT_EQ(p.first, r.first) << r.wanted << " " << r.current;
        EXPECT_EQ(p.set_last, r.set_last) << r.wanted << " " << r.current;
        if (p.set_last) {
            EXPECT_EQ(p.last, r.wanted);
        }
    }
}

TEST(FsRules, AttributesAFailedDeletePutsBack)
{
    EXPECT_EQ(settable_attributes(A_DIRECTORY | A_HIDDEN | A_READONLY | A_COMPRESSED),
              A_HIDDEN | A_READONLY);
    EXPECT_EQ(settable_attributes(A_SYSTEM | A_ARCHIVE | A_TEMPORARY | A_OFFLINE | 0x2000),
              A_SYSTEM | A_ARCHIVE | A_TEMPORARY | A_OFFLINE | 0x2000);
}

TEST(FsRules, ParentOfAPath)
{
    struct Row {
        const char *path, *parent;  // parent nullptr: nothing to make
    } rows[] = {
        {"c", nullptr},
        {"/c", nullptr},
        {"//c", nullptr},
        {"c:name", nullptr},
        {"a/b/c", "a/b"},
        {"a\\b", "a"},
        {"a//\\b", "a"},
        {"c:/name", "c:/"},
        {"c:\\\\x", "c:\\"},
        {"c:x/y", "c:x"},
        {"/a/b", "/a"},
        {"a/", "a"},
    };
    for (const Row &r : rows) {
        size_t cut = parent_cut(r.path);
        if (!r.parent) {
            EXPECT_EQ(cut, 0u) << r.path;
        } else {
            EXPECT_EQ(std::string(r.path, cut), r.parent) << r.path;
        }
    }
}

TEST(FsRules, DotComponentsAndTheParentMask)
{
    for (const char *p : {".", "a/.", "a\\.", "/."})
        EXPECT_TRUE(last_component_is_dot(p)) << p;
    for (const char *p : {"", "a", "..", "a/..", "a.", "a/b."})
        EXPECT_FALSE(last_component_is_dot(p)) << p;
    EXPECT_EQ(parent_mask(0777), 077);
    EXPECT_EQ(parent_mask(0522), 022);
}

TEST(DirRules, PathFitsWithSeparatorAndPattern)
{
    std::string p255(255, 'a'), p256(256, 'a');
    EXPECT_TRUE(dir_path_fits(p255.c_str(), 255));
    EXPECT_FALSE(dir_path_fits(p256.c_str(), 256));
    p256.back() = '/';
    EXPECT_TRUE(dir_path_fits(p256.c_str(), 256));
    p256.back() = '\\';
    EXPECT_TRUE(dir_path_fits(p256.c_str(), 256));
    std::string p257(257, 'a');
    p257.back() = '/';
    EXPECT_FALSE(dir_path_fits(p257.c_str(), 257));

    EXPECT_FALSE(dir_needs_separator("c:", 2));
    EXPECT_TRUE(dir_needs_separator("c:x", 3));
    EXPECT_FALSE(dir_needs_separator("c:/", 3));
    EXPECT_TRUE(dir_needs_separator("ab", 2));
}

TEST(DirRules, EndOfListingOrFailure)
{
    EXPECT_TRUE(find_error_is_end(18, false));   // no more files
    EXPECT_TRUE(find_error_is_end(18, true));
    EXPECT_TRUE(find_error_is_end(2, true));     // an empty volume
    EXPECT_FALSE(find_error_is_end(2, false));
    EXPECT_FALSE(find_error_is_end(3, true));    // the directory went away
    EXPECT_FALSE(find_error_is_end(5, true));
    EXPECT_FALSE(find_error_is_end(59, false));  // a network error mid-listing
}

} // namespace
} // namespace norv

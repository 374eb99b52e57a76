// The attribute and path decisions of the directory and attribute changes.
// Wine keeps neither read-only on directories nor compression, temporary or
// offline, so those rows are checked here, as the attributes our code asks
// the system for.
#include <gtest/gtest.h>
#include <string>
#include "runtime/base/mode.h"
#include "runtime/fs/fsrules.h"

namespace norv {
namespace {

TEST(FsRules, DirectoryAttributesFromModeAndMask)
{
    const uint32_t D = S_IFDIR_ | 0777;
    struct {
        uint32_t mode, made_mode;
        int mask;
        uint32_t attributes;
    } rows[] = {
        {0755, D, 022, 0},
        {0755, D, 0222, A_READONLY},                         // no write bit left
        {0777, D | S_COMPRESSED, 0, A_COMPRESSED},           // inherited from the parent
        {0777 | S_COMPRESSED, D, 0, 0},                      // never asked for
        {S_IFREG_ | 0777 | S_TEMPORARY | S_OFFLINE, D, 0, A_TEMPORARY | A_OFFLINE},
    };
    for (const auto &r : rows) {
        uint32_t mode = mkdir_mode(r.mode, r.made_mode, r.mask);
        EXPECT_TRUE(s_isdir(mode));
        EXPECT_EQ(mode_to_attributes(mode), r.attributes) << std::oct << r.mode << " " << r.mask;
    }
}

TEST(FsRules, CompressionRequestOnlyWhenTheBitChanges)
{
    struct {
        uint32_t wanted, current;
        bool request;
        uint32_t first;  // set before the request; `wanted` after it when different
    } rows[] = {
        {A_HIDDEN, A_ARCHIVE, false, A_HIDDEN},
        {A_COMPRESSED, A_COMPRESSED, false, A_COMPRESSED},
        {A_COMPRESSED, 0, true, A_COMPRESSED},
        {A_READONLY, A_COMPRESSED, true, 0},  // read-only would refuse the request
    };
    for (const auto &r : rows) {
        ChmodPlan p = plan_chmod(r.wanted, r.current);
        EXPECT_EQ(p.compress_request, r.request) << r.wanted << " " << r.current;
        EXPECT_EQ(p.format, (r.wanted & A_COMPRESSED) ? 1 : 0);
        EXPECT_EQ(p.first, r.first) << r.wanted << " " << r.current;
        EXPECT_EQ(p.set_last ? p.last : p.first, r.wanted);
    }
}

TEST(FsRules, ParentOfAPath)
{
    struct {
        const char *path, *parent;  // "": nothing to make
    } rows[] = {
        {"c", ""}, {"//c", ""}, {"c:name", ""}, {"a//\\b", "a"},
        {"c:/name", "c:/"}, {"c:\\\\x", "c:\\"}, {"c:x/y", "c:x"}, {"a/", "a"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(std::string(r.path, parent_cut(r.path)), r.parent) << r.path;
    for (const char *p : {".", "a/.", "a\\."})
        EXPECT_TRUE(last_component_is_dot(p)) << p;
    for (const char *p : {"", "a", "..", "a."})
        EXPECT_FALSE(last_component_is_dot(p)) << p;
    EXPECT_EQ(parent_mask(0777), 077);
}

// The path, the separator it may need, "*.*" and the terminator: 260 bytes.
TEST(FsRules, DirectoryStreamPathFits)
{
    std::string p(256, 'a');
    EXPECT_TRUE(dir_path_fits(p.c_str(), 255));
    EXPECT_FALSE(dir_path_fits(p.c_str(), 256));
    for (char end : {'/', '\\'}) {
        p[255] = end;
        EXPECT_TRUE(dir_path_fits(p.c_str(), 256));
    }
    EXPECT_FALSE(dir_needs_separator("c:", 2));
    EXPECT_TRUE(dir_needs_separator("c:x", 3));
}

} // namespace
} // namespace norv

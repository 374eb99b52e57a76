// mv's pure decisions: which sources are never moved, and when a copy made
// across drives may cost the source.
#include <gtest/gtest.h>
#include "copyengine/move.h"

namespace norv {
namespace {

TEST(MoveRules, CurrentAndParentFolderAreRefusedByBaseName)
{
    struct {
        const char *source;
        bool refused;
    } rows[] = {
        {".", true}, {"..", true}, {"a/..", true}, {"a\\.\\", true}, {"C:..", true},
        {"C:\\x\\..\\", true}, {"...", false}, {".x", false}, {"a.", false}, {"..a", false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(refused_source(r.source), r.refused) << r.source;
}

TEST(MoveRules, CopyIsCheckedBeforeTheSourceGoes)
{
    struct stat src{};
    src.st_mode = S_IFREG_ | 0777;
    src.st_size = 1000;
    src.st_mtime = 1000000000;
    struct {
        uint32_t type;
        uint64_t size;
        time_t mtime;
        bool verified;
    } rows[] = {
        {S_IFREG_, 1000, 1000000000, true},
        {S_IFREG_, 1000, 1000000000 - 2, true},  // DOS times keep even seconds
        {S_IFREG_, 1000, 1000000000 + 3, false},  // the times were not carried
        {S_IFREG_, 999, 1000000000, false},      // a short copy
        {0x2000, 1000, 1000000000, false},       // a device takes the bytes and keeps none
        {S_IFDIR_, 1000, 1000000000, false},
    };
    for (const auto &r : rows) {
        struct stat copy = src;
        copy.st_mode = r.type | 0777;
        copy.st_size = r.size;
        copy.st_mtime = r.mtime;
        EXPECT_EQ(copy_verified(&src, &copy), r.verified) << r.type << " " << r.size << " " << r.mtime;
    }
}

} // namespace
} // namespace norv

// The mode word and the attribute bits. The values are written out here, as
// the system numbers them, so that the constants of mode.h are checked
// rather than trusted.
#include <gtest/gtest.h>
#include <windows.h>
#include "runtime/base/mode.h"

namespace norv {
namespace {

static_assert(A_READONLY == FILE_ATTRIBUTE_READONLY && A_HIDDEN == FILE_ATTRIBUTE_HIDDEN &&
              A_SYSTEM == FILE_ATTRIBUTE_SYSTEM && A_DIRECTORY == FILE_ATTRIBUTE_DIRECTORY &&
              A_ARCHIVE == FILE_ATTRIBUTE_ARCHIVE && A_TEMPORARY == FILE_ATTRIBUTE_TEMPORARY &&
              A_COMPRESSED == FILE_ATTRIBUTE_COMPRESSED && A_OFFLINE == FILE_ATTRIBUTE_OFFLINE &&
              A_NOT_CONTENT_INDEXED == FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);

TEST(Mode, FromAttributesAndBack)
{
    struct { uint32_t attributes, mode; } rows[] = {
        {0x80, 0x81FF},  {0x01, 0x8000 | 0555 | 0x10000},  {0x21, 0x8000 | 0555 | 0x10000 | 0x200},
        {0x02, 0x89FF},  {0x04, 0x85FF},  {0x10, 0x41FF},  {0x16, 0x4DFF},  {0x11, 0x416D | 0x10000},
        {0x1000, 0x81FF | 0x20000},  {0x100, 0x81FF | 0x40000},  {0x800, 0x81FF | 0x80000},
    };
    for (auto &r : rows) {
        EXPECT_EQ(attributes_to_mode(r.attributes), r.mode) << std::hex << r.attributes;
        // chmod and open give the same attributes back.
        EXPECT_EQ(mode_to_attributes(r.mode), r.attributes & ~0x90u) << std::hex << r.attributes;
    }
}

TEST(Mode, ToAttributesEachBit)
{
    EXPECT_EQ(mode_to_attributes(0644), 0u);
    EXPECT_EQ(mode_to_attributes(0444), 0x1u);
    EXPECT_EQ(mode_to_attributes(01644), 0x20u);
    EXPECT_EQ(mode_to_attributes(0), 0x1u);
    EXPECT_EQ(mode_to_attributes(0020), 0u);
    EXPECT_EQ(mode_to_attributes(0002), 0u);
    EXPECT_EQ(mode_to_attributes(0x800 | 0x400 | 0x80), 0x6u);
    EXPECT_EQ(mode_to_attributes(0x20000 | 0x40000 | 0x80000 | 0x80), 0x1900u);
}

} // namespace
} // namespace norv

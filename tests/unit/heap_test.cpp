/*
 * Tests the runtime heap and string routines. realloc from null gives zeroed memory, and growing
 * keeps the old bytes while zeroing the new ones. free accepts null, strdup copies with the
 * terminator, and the str* functions follow their standard definitions.
 */
#include <gtest/gtest.h>
#include "runtime/base/errno.h"
#include "runtime/base/heap.h"
#include "runtime/base/string.h"

namespace {

bool all_zero(const void *p, size_t n)
{
    const unsigned char *u = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i)
        if (u[i])
            return false;
    return true;
}

TEST(Heap, FreshAndGrownMemoryIsZero)
{
    char *p = static_cast<char *>(norv::realloc(nullptr, 16));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_zero(p, 16));
    norv::memset(p, 0xAB, 16);
    // Growing from 16 to 4096 bytes must keep the 0xAB bytes and zero the 4080 new ones.
    p = static_cast<char *>(norv::realloc(p, 4096));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((unsigned char)p[15], 0xAB);
    EXPECT_TRUE(all_zero(p + 16, 4096 - 16));
    norv::free(p);
    norv::free(nullptr);
}

TEST(Heap, StrdupCopiesWithTerminator)
{
    char *s = norv::strdup("abc");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "abc");
    norv::free(s);
    char *e = norv::strdup("");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e[0], 0);
    norv::free(e);
}

TEST(Strings, LibraryDefinitions)
{
    EXPECT_LT(norv::strcmp("abc", "abd"), 0);
    EXPECT_GT(norv::strcmp("\xe0", "a"), 0);  // bytes compare unsigned
    EXPECT_EQ(norv::strncmp("abcx", "abcy", 3), 0);
    EXPECT_STREQ(norv::strrchr("a/b/c", '/'), "/c");
    // Searching for 0 finds the terminator, one past "c".
    EXPECT_EQ(norv::strchr("abc", 0), norv::strchr("abc", 'c') + 1);
    EXPECT_EQ(norv::strchr("abc", 'z'), nullptr);
    EXPECT_STREQ(norv::strstr("hello world", "o w"), "o world");
    EXPECT_EQ(norv::strcspn("abc \tx", " \t"), 3u);
    char buf[6] = "zzzzz";
    // strncpy pads with NULs up to n = 4 and leaves the fifth byte, 'z', untouched.
    norv::strncpy(buf, "ab", 4);
    EXPECT_EQ(std::string(buf, 5), std::string("ab\0\0z", 5));
}

} // namespace

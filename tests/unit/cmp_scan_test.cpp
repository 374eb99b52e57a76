/*
 * Checks the byte-scanning helpers behind cmp: where two buffers first differ, how many line-feed
 * bytes a buffer holds, the text of one listing line, and how an offset operand is parsed. Each
 * test runs one helper over a table or a generated range of inputs and compares the result with
 * expected answers. For listing lines, the C library's snprintf serves as a second reference.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "cmd/cmp/scan.h"

namespace norv {
namespace {

TEST(CmpScan, FirstDifferenceAtEveryPositionAndLength)
{
    // A fixed seed gives the same buffers on every run, so a failure reported with n and at can be
    // reproduced.
    std::mt19937 rng(7);
    for (size_t n = 0; n < 100; ++n) {
        std::vector<unsigned char> a(n), b;
        for (auto &c : a)
            c = (unsigned char)rng();
        b = a;
        // Equal buffers report the length itself as the answer; for n = 0 that is 0.
        EXPECT_EQ(first_difference(a.data(), b.data(), n), n);
        for (size_t at = 0; at < n; ++at) {
            b = a;
            // The flipped bit moves with the position (at 10 flips bit 2), so the scan must notice
            // a change in any bit, not only in some of them.
            b[at] ^= (unsigned char)(1u << (at % 8));
            // When at is the last byte there is no later byte to change, so the guard leaves the
            // answer byte alone.
            if (at + 1 < n)
                b[n - 1] ^= 0xFF;  // a later difference must not win
            ASSERT_EQ(first_difference(a.data(), b.data(), n), at) << n << " " << at;
        }
    }
}

TEST(CmpScan, CountsLineFeedsOnly)
{
    // Four bytes are line feeds, the last written as \x0a; the \r and the \x8a, which shares its
    // low seven bits with a line feed, must not count.
    std::string s = "a\nb\n\n\r\x8a\x0a";
    EXPECT_EQ(count_newlines((const unsigned char *)s.data(), s.size()), 4u);
    std::string big(100000, '\n');
    EXPECT_EQ(count_newlines((const unsigned char *)big.data(), big.size()), 100000u);
    // A null pointer with length zero is accepted and counts nothing.
    EXPECT_EQ(count_newlines(nullptr, 0), 0u);
}

TEST(CmpScan, ListingLinesMatchTheFormats)
{
    struct Case { uint64_t byte; unsigned a, b; bool hex; const char *want; };
    const Case cases[] = {
        {6, 'y', 'Y', false, "     6 171 131\n"},
        {6, 'y', 'Y', true, "     6  79  59\n"},
        {1, 0, 255, false, "     1 000 377\n"},
        {1, 0, 255, true, "     1  00  ff\n"},
        {123456, 10, 9, false, "123456 012 011\n"},
        {1234567, 10, 9, true, "1234567  0a  09\n"},
        {4294967296ull, 1, 2, false, "4294967296 001 002\n"},
    };
    for (const Case &c : cases) {
        char out[48];
        // The returned count bounds the compared text, so the check does not depend on a
        // terminating NUL.
        size_t n = format_listing(out, c.byte, c.a, c.b, c.hex);
        EXPECT_EQ(std::string(out, n), c.want);
        // The same text as the C library's printf for 32-bit numbers.
        if (c.byte < 4294967296ull) {
            // The reference is built only below 2^32 because unsigned long may hold just 32 bits.
            // A worked row: 'y' is 121, which is octal 171 and hex 79; a byte number longer than
            // six digits widens the field instead of being cut.
            char ref[48];
            std::snprintf(ref, sizeof ref, c.hex ? "%6lu  %.2x  %.2x\n" : "%6lu %3.3o %3.3o\n",
                          (unsigned long)c.byte, c.a, c.b);
            EXPECT_EQ(std::string(out, n), ref);
        }
    }
}

TEST(CmpScan, OffsetOperands)
{
    struct Case { const char *text; OffsetParse result; uint32_t value; };
    // The table sets the rules. A 0x or 0X prefix means hex, and a leading 0 means octal, so "09"
    // is malformed. Leading blanks and one '+' are allowed, but trailing text is not. Empty text
    // and a bare "0x" give 0. Any minus sign, even "-0", is out of range, as is anything above
    // 4294967295.
    const Case cases[] = {
        {"10", OffsetParse::Ok, 10},
        {"0x10", OffsetParse::Ok, 16},
        {"0X1f", OffsetParse::Ok, 31},
        {"010", OffsetParse::Ok, 8},
        {" +12", OffsetParse::Ok, 12},
        {"", OffsetParse::Ok, 0},
        {"0x", OffsetParse::Ok, 0},
        {"4294967295", OffsetParse::Ok, 4294967295u},
        {"4294967296", OffsetParse::OutOfRange, 0},
        {"99999999999999999999999", OffsetParse::OutOfRange, 0},
        {"-1", OffsetParse::OutOfRange, 0},
        {"-0", OffsetParse::OutOfRange, 0},
        {" -5", OffsetParse::OutOfRange, 0},
        {"12x", OffsetParse::Malformed, 0},
        {"09", OffsetParse::Malformed, 0},
        {"0xg", OffsetParse::Malformed, 0},
        {"++1", OffsetParse::Malformed, 0},
        {"1 ", OffsetParse::Malformed, 0},
    };
    for (const Case &c : cases) {
        // Starting from 77 catches a parse that reports Ok but never stores, above all where the
        // expected value is 0.
        uint32_t v = 77;
        EXPECT_EQ(parse_offset(c.text, &v), c.result) << c.text;
        if (c.result == OffsetParse::Ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
} // namespace norv

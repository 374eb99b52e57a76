/*
 * Tests the runtime's byte classification, case mapping, class-name lookup and collation calls
 * over all 256 byte values and beyond. The ASCII half is checked against the C library's own
 * functions and the upper half against hand-written code page 437 lists. Values outside 0..255
 * must belong to no class and must map to themselves. class_number turns a class name into a
 * number from 1 to 12, which char_in_class and class_members both use, so each member list is
 * checked against a byte-by-byte count. In the collation calls each single byte is its own
 * element, in byte order.
 */
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "runtime/base/ctype.h"

namespace norv {
namespace {

using Test = int (*)(int);

// Pairs a runtime class test with the C library function for the same class; name only labels
// failure messages.
struct NamedTest {
    const char *name;
    Test ours;
    int (*c_library)(int);
};

// The ASCII half must agree with the C library's "C" locale.
const NamedTest ascii_tests[] = {
    {"alpha", isalpha, ::isalpha}, {"upper", isupper, ::isupper},
    {"lower", islower, ::islower}, {"digit", isdigit, ::isdigit},
    {"xdigit", isxdigit, ::isxdigit}, {"alnum", isalnum, ::isalnum},
    {"space", isspace, ::isspace}, {"punct", ispunct, ::ispunct},
    {"print", isprint, ::isprint}, {"graph", isgraph, ::isgraph},
    {"cntrl", iscntrl, ::iscntrl},
};

TEST(CtypeClasses, AsciiAgreesWithCLibrary)
{
    for (const NamedTest &t : ascii_tests)
        for (int c = 0; c < 128; ++c) {
            // The trace names the class and the byte, since 11 classes × 128 bytes share one
            // EXPECT.
            SCOPED_TRACE(std::string(t.name) + " of " + std::to_string(c));
            // Only zero against nonzero is compared, because classification functions may return
            // any nonzero value for true.
            EXPECT_EQ(t.ours(c) != 0, t.c_library(c) != 0);
        }
    // isblank is not in the table above; it is checked on its own against space and tab.
    for (int c = 0; c < 128; ++c)
        EXPECT_EQ(isblank(c) != 0, c == ' ' || c == '\t') << c;
}

// The upper half from the code page 437 layout, written out as lists.
TEST(CtypeClasses, CodePage437Half)
{
    // Eight upper-case bytes. The lower-case set gets 129..141 added below, giving 27, so this
    // half holds 35 letters.
    const std::set<int> upper = {128, 142, 143, 144, 146, 153, 154, 165};
    std::set<int> lower = {145, 147, 148, 149, 150, 151, 152, 160, 161, 162, 163, 164, 166, 167};
    for (int c = 129; c <= 141; ++c)
        lower.insert(c);
    std::set<int> punct;
    for (int c = 155; c <= 159; ++c)
        punct.insert(c);
    for (int c = 168; c <= 175; ++c)
        punct.insert(c);

    for (int c = 128; c < 256; ++c) {
        SCOPED_TRACE(c);
        bool up = upper.count(c), low = lower.count(c), pun = punct.count(c);
        EXPECT_EQ(isupper(c) != 0, up);
        EXPECT_EQ(islower(c) != 0, low);
        EXPECT_EQ(isalpha(c) != 0, up || low);
        EXPECT_EQ(ispunct(c) != 0, pun);
        EXPECT_EQ(isgraph(c) != 0, up || low || pun);
        // Every byte from 128 to 255 is printable, even one in no other class, which is why
        // char_flags(200) below is CC_PRINT alone.
        EXPECT_TRUE(isprint(c));
        EXPECT_FALSE(isdigit(c) || isxdigit(c) || isspace(c) || iscntrl(c) || isblank(c));
    }
    EXPECT_EQ(char_flags(200), CC_PRINT);
    // 'a' is a hex digit as well as a letter, so CC_HEX joins the letter flags.
    EXPECT_EQ(char_flags('a'), CC_LOWER | CC_HEX | CC_ALPHA | CC_GRAPH | CC_PRINT);
    // Tab is a control, space and blank character but not printable.
    EXPECT_EQ(char_flags('\t'), CC_CNTRL | CC_SPACE | CC_BLANK);
}

TEST(CtypeClasses, OutsideTheTableHasNoClass)
{
    // -121 is what 0x87 (135) gives as a signed char, and it must not be read as 135; the int
    // extremes must also land outside the table.
    for (int c : {-1, -2, -121, 256, 1000, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(char_flags(c), 0);
        EXPECT_FALSE(isprint(c) || isalpha(c) || iscntrl(c));
        EXPECT_EQ(toupper(c), c);
        EXPECT_EQ(tolower(c), c);
        EXPECT_EQ(case_partner(c), c);
    }
}

TEST(CtypeCase, CodePage437Pairs)
{
    // Cases need not pair in order: 135 goes up to 128, while 154 goes down to 129.
    EXPECT_EQ(toupper(135), 128);
    EXPECT_EQ(tolower(154), 129);
    EXPECT_EQ(toupper(131), 131);  // no upper-case form
    EXPECT_EQ(toupper(200), 200);  // not a letter
    EXPECT_EQ(tolower(128), 135);
    EXPECT_EQ(toupper(129), 154);
    // Each row is {upper, lower}. The loop checks both directions and that each form maps to
    // itself in its own case.
    const int pairs[][2] = {{128, 135}, {154, 129}, {144, 130}, {142, 132},
                            {143, 134}, {146, 145}, {153, 148}, {165, 164}};
    for (const auto &p : pairs) {
        EXPECT_EQ(tolower(p[0]), p[1]);
        EXPECT_EQ(toupper(p[1]), p[0]);
        EXPECT_EQ(toupper(p[0]), p[0]);
        EXPECT_EQ(tolower(p[1]), p[1]);
    }
    // These lower-case bytes have no upper-case partner, so toupper returns them unchanged.
    for (int c : {131, 133, 136, 141, 147, 149, 152, 160, 163, 166, 167})
        EXPECT_EQ(toupper(c), c) << c;
}

TEST(CtypeCase, EveryMappingStaysInsideItsClass)
{
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        int u = toupper(c), l = tolower(c);
        // A lower-case byte either has no partner or has one whose tolower leads back to it.
        if (islower(c)) {
            EXPECT_EQ(l, c);
            EXPECT_TRUE(u == c || (isupper(u) && tolower(u) == c));
        } else if (isupper(c)) {
            EXPECT_EQ(u, c);
            EXPECT_TRUE(islower(l));
            EXPECT_EQ(toupper(l), c);  // every upper-case letter has a partner
        } else {
            EXPECT_EQ(u, c);
            EXPECT_EQ(l, c);
        }
        // case_partner swaps the two forms of a pair and leaves every other byte alone, so
        // applying it twice gives c back.
        EXPECT_EQ(case_partner(case_partner(c)), c);
    }
    // ASCII letters keep the offset of 32: 'a' (97) goes to 'A' (65).
    for (int c = 'a'; c <= 'z'; ++c)
        EXPECT_EQ(toupper(c), c - 32);
}

TEST(CtypeCase, CaseInsensitiveComparison)
{
    EXPECT_LT(strcasecmp("abc", "ABD"), 0);
    EXPECT_EQ(strcasecmp("x", "X"), 0);
    EXPECT_EQ(strcasecmp("", ""), 0);
    EXPECT_LT(strcasecmp("ab", "abc"), 0);
    EXPECT_GT(strcasecmp("abc", "AB"), 0);
    EXPECT_EQ(strcasecmp("Con", "cON"), 0);
    // Code page 437 letters fold too; bytes above 127 count as unsigned.
    EXPECT_EQ(strcasecmp("\x87\x81", "\x80\x9a"), 0);
    EXPECT_EQ(strcasecmp("\x83", "\x83"), 0);
    // 'a' folds to 'A' (65) while 0xb0 (176) stays as it is, so the result is 176 - 65 = 111.
    EXPECT_EQ(strcasecmp("\xb0", "a"), 0xb0 - 'A');
    EXPECT_EQ(strcasecmp("a", "\xb0"), 'A' - 0xb0);
    // The difference is of the folded bytes: '_' (95) against 'a' as 'A' (65).
    EXPECT_EQ(strcasecmp("_", "a"), '_' - 'A');

    // With n = 2 the differing third byte is never reached; with n = 0 nothing is compared.
    EXPECT_EQ(strncasecmp("abc", "ABD", 2), 0);
    EXPECT_LT(strncasecmp("abc", "ABD", 3), 0);
    EXPECT_EQ(strncasecmp("x", "y", 0), 0);
    EXPECT_EQ(strncasecmp("ab", "AB", 100), 0);  // stops at the end of both
}

TEST(CtypeClassNames, MembersOfEveryClass)
{
    const uint16_t *list = nullptr;
    // class_members points list at the class's bytes and returns their count, or -1 for an unknown
    // name; names must match exactly, case included.
    ASSERT_EQ(class_members("digit", &list), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list[i], '0' + i);
    EXPECT_EQ(class_members("Digit", &list), -1);
    EXPECT_EQ(class_members("", &list), -1);
    EXPECT_EQ(class_members("digits", &list), -1);
    EXPECT_EQ(class_members("xdigit", &list), 22);
    EXPECT_EQ(class_members("blank", &list), 2);
    // The 52 ASCII letters plus the 35 upper-half letters listed in CodePage437Half.
    EXPECT_EQ(class_members("alpha", &list), 52 + 35);
    // The 95 printable ASCII bytes (32 to 126) plus all 128 upper-half bytes.
    EXPECT_EQ(class_members("print", &list), 95 + 128);

    const char *names[] = {"alnum", "alpha", "blank", "cntrl", "digit", "graph",
                           "lower", "print", "punct", "space", "upper", "xdigit"};
    // Class numbers follow the alphabetical order of names and start at 1, so number - 1 indexes
    // the array.
    for (int number = 1; number <= 12; ++number) {
        const char *name = names[number - 1];
        SCOPED_TRACE(name);
        EXPECT_EQ(class_number(name, strlen(name)), number);
        int n = class_members(name, &list);
        int expected = 0;
        for (int c = 0; c < 256; ++c)
            if (char_in_class(c, number))
                ++expected;
        ASSERT_EQ(n, expected);
        // Each listed byte must be in the class and the list must rise strictly, so with the
        // matching count it holds each member once.
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(char_in_class(list[i], number));
            if (i) {
                EXPECT_LT(list[i - 1], list[i]);
            }
        }
    }
    EXPECT_EQ(class_number("alphabet", 5), CLASS_ALPHA);  // only the given length counts
    EXPECT_EQ(class_number("alpha", 4), 0);
}

TEST(CtypeClassNames, NumbersOutsideTheTableMatchNothing)
{
    // 0 and 13 sit just outside the valid numbers 1..12, and -1 covers the negative side.
    for (int c = 0; c < 256; ++c) {
        EXPECT_FALSE(char_in_class(c, 0));
        EXPECT_FALSE(char_in_class(c, 13));
        EXPECT_FALSE(char_in_class(c, -1));
    }
    EXPECT_TRUE(char_in_class('7', CLASS_DIGIT));
    EXPECT_TRUE(char_in_class('f', CLASS_XDIGIT));
    EXPECT_FALSE(char_in_class('g', CLASS_XDIGIT));
    EXPECT_TRUE(char_in_class(132, CLASS_LOWER));
    EXPECT_FALSE(char_in_class(-1, CLASS_PRINT));
}

TEST(CtypeCollation, Ranges)
{
    const uint16_t *list = nullptr;
    // A reversed range is empty rather than an error, so the count is 0.
    EXPECT_EQ(collate_range(98, 97, &list), 0);
    ASSERT_EQ(collate_range('a', 'c', &list), 3);
    EXPECT_EQ(list[0], 'a');
    EXPECT_EQ(list[2], 'c');
    // Collation order is byte order, so 0..255 lists all 256 bytes and list[i] equals i.
    ASSERT_EQ(collate_range(0, 255, &list), 256);
    EXPECT_EQ(list[255], 255);
    EXPECT_EQ(collate_range(200, 200, &list), 1);
    // Either end outside 0..255 gives -1.
    EXPECT_EQ(collate_range(256, 1, &list), -1);
    EXPECT_EQ(collate_range(1, 256, &list), -1);
    EXPECT_EQ(collate_range(-1, 5, &list), -1);
}

TEST(CtypeCollation, EquivalentsSymbolsAndElements)
{
    const uint16_t *list = nullptr;
    // Each byte is its own only equivalent.
    ASSERT_EQ(collate_equivalents('e', &list), 1);
    EXPECT_EQ(list[0], 'e');
    EXPECT_EQ(collate_equivalents(256, &list), -1);
    EXPECT_EQ(collate_equivalents(-1, &list), -1);

    EXPECT_EQ(collate_symbol("a"), unsigned('a'));
    EXPECT_EQ(collate_symbol("\xe9"), 0xe9u);
    // A symbol must be exactly one byte. The length argument limits how much text is read, so
    // "-.]" with 1 gives '-'.
    EXPECT_EQ(collate_symbol("ab"), COLLATE_INVALID);
    EXPECT_EQ(collate_symbol(""), COLLATE_INVALID);
    EXPECT_EQ(collate_symbol("-.]", 1), unsigned('-'));

    const char *text = "a\x87";
    const char *cursor = text;
    // Each call returns the next byte as unsigned and moves the cursor past it, so 0x87 comes back
    // as 135.
    EXPECT_EQ(next_collating_element(&cursor), 'a');
    EXPECT_EQ(next_collating_element(&cursor), 0x87);
    EXPECT_EQ(cursor, text + 2);
    // Both a null cursor pointer and a cursor holding null give -1.
    EXPECT_EQ(next_collating_element(nullptr), -1);
    const char *null_cursor = nullptr;
    EXPECT_EQ(next_collating_element(&null_cursor), -1);
    // There is one element for each byte value.
    EXPECT_EQ(collating_element_count(), 256);
}

} // namespace
} // namespace norv

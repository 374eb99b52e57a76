// The class and case tables of code page 437, built at compile time from the
// character ranges below, and the small collation services of bracket
// expressions. Collation is byte order and every character is its own
// equivalence class.
#include "runtime/base/ctype.h"
#include "runtime/base/string.h"

#include <initializer_list>

namespace norv {

namespace {

// Letters and punctuation all share these GRAPH and PRINT bits, so each row below names only its
// own class bits.
constexpr uint16_t LETTER_GRAPH = CC_ALPHA | CC_GRAPH | CC_PRINT;
constexpr uint16_t PUNCT_GRAPH = CC_PUNCT | CC_GRAPH | CC_PRINT;

// Class words indexed by character + 1, so that -1 (end of file) is the
// first entry and has no flag.
struct ClassTable {
    // Zero-initialised, so entry 0 (end of file) keeps no flag. Each of 0-255 is assigned by some
    // row of build_classes.
    uint16_t word[257] = {};

    // Assigns rather than ORs, so a later row replaces an earlier one for the same character.
    constexpr void set(int lo, int hi, uint16_t flags)
    {
        for (int c = lo; c <= hi; ++c)
            word[c + 1] = flags;
    }
    // Sets each listed character as a one-character range.
    constexpr void set(std::initializer_list<int> chars, uint16_t flags)
    {
        for (int c : chars)
            set(c, c, flags);
    }
};

constexpr ClassTable build_classes()
{
    ClassTable t;
    t.set(0, 31, CC_CNTRL);
    t.set(127, 127, CC_CNTRL);
    // Must follow the 0-31 row, which it partly overwrites: tab ends up CNTRL|SPACE|BLANK, and
    // 10-13 end up CNTRL|SPACE.
    t.set(9, 9, CC_CNTRL | CC_SPACE | CC_BLANK);
    t.set(10, 13, CC_CNTRL | CC_SPACE);
    t.set(32, 32, CC_SPACE | CC_BLANK | CC_PRINT);
    t.set(33, 47, PUNCT_GRAPH);
    t.set(58, 64, PUNCT_GRAPH);
    t.set(91, 96, PUNCT_GRAPH);
    t.set(123, 126, PUNCT_GRAPH);
    t.set(48, 57, CC_DIGIT | CC_GRAPH | CC_PRINT);
    t.set(65, 70, CC_UPPER | CC_HEX | LETTER_GRAPH);
    t.set(71, 90, CC_UPPER | LETTER_GRAPH);
    t.set(97, 102, CC_LOWER | CC_HEX | LETTER_GRAPH);
    t.set(103, 122, CC_LOWER | LETTER_GRAPH);
    // Accented letters of code page 437.
    t.set({128, 142, 143, 144, 146, 153, 154, 165}, CC_UPPER | LETTER_GRAPH);
    t.set(129, 141, CC_LOWER | LETTER_GRAPH);
    t.set({145, 147, 148, 149, 150, 151, 152, 160, 161, 162, 163, 164, 166, 167},
          CC_LOWER | LETTER_GRAPH);
    t.set(155, 159, PUNCT_GRAPH);
    t.set(168, 175, PUNCT_GRAPH);
    // Box drawing, Greek and mathematical signs: printable, not graphic.
    t.set(176, 255, CC_PRINT);
    return t;
}

// Built at compile time, so the table needs no start-up code.
constexpr ClassTable classes = build_classes();

struct PartnerTable {
    unsigned char partner[256] = {};
};

constexpr PartnerTable build_partners()
{
    // Starts as the identity map, so every byte not paired below is its own partner.
    PartnerTable t;
    for (int c = 0; c < 256; ++c)
        t.partner[c] = (unsigned char)c;
    for (int c = 'A'; c <= 'Z'; ++c) {
        // ASCII letters differ by 32: 'A' (65) pairs with 'a' (97).
        t.partner[c] = (unsigned char)(c + 32);
        t.partner[c + 32] = (unsigned char)c;
    }
    // (upper, lower) pairs of code page 437; the other accented lower-case
    // letters have no upper-case form and stay their own partners.
    constexpr unsigned char pairs[][2] = {
        {128, 135}, {154, 129}, {144, 130}, {142, 132},
        {143, 134}, {146, 145}, {153, 148}, {165, 164},
    };
    // Each pair is written both ways, e.g. 154 maps to 129 and 129 back to 154.
    for (const auto &p : pairs) {
        t.partner[p[0]] = p[1];
        t.partner[p[1]] = p[0];
    }
    return t;
}

constexpr PartnerTable partners = build_partners();

// The class names in lookup order, with their masks and alphabetical numbers.
struct ClassName {
    const char *name;
    uint16_t mask;
    int number;
};

// The masks are not always single bits. xdigit needs DIGIT|HEX because HEX marks only A-F and a-f.
// Array order differs from the alphabetical numbers, so lookup by number scans.
constexpr ClassName class_names[] = {
    {"alpha", CC_ALPHA, CLASS_ALPHA},
    {"upper", CC_UPPER, CLASS_UPPER},
    {"lower", CC_LOWER, CLASS_LOWER},
    {"digit", CC_DIGIT, CLASS_DIGIT},
    {"alnum", CC_ALPHA | CC_DIGIT, CLASS_ALNUM},
    {"space", CC_SPACE, CLASS_SPACE},
    {"print", CC_PRINT, CLASS_PRINT},
    {"punct", CC_PUNCT, CLASS_PUNCT},
    {"graph", CC_GRAPH, CLASS_GRAPH},
    {"cntrl", CC_CNTRL, CLASS_CNTRL},
    {"xdigit", CC_DIGIT | CC_HEX, CLASS_XDIGIT},
    {"blank", CC_BLANK, CLASS_BLANK},
};

// Lengths must match exactly, so "alph" with length 4 does not find "alpha". The name need not be
// NUL-terminated after `length` bytes. Comparison is case-sensitive.
const ClassName *find_class(const char *name, size_t length)
{
    for (const ClassName &c : class_names)
        if (strlen(c.name) == length && !memcmp(c.name, name, length))
            return &c;
    return nullptr;
}

// A number outside 1-12 gives mask 0, so char_in_class then reports no membership.
uint16_t mask_of_number(int number)
{
    for (const ClassName &c : class_names)
        if (c.number == number)
            return c.mask;
    return 0;
}

bool is_char(int c) { return c >= 0 && c <= 255; }

// Shared by the list-returning calls; each call overwrites it.
uint16_t char_list[256];

} // namespace

// Shifted by one into the table. For example, -1 reads word[0], which is 0, and 'A' (65) reads
// word[66], which is UPPER|HEX|ALPHA|GRAPH|PRINT.
uint16_t char_flags(int c) { return c >= -1 && c <= 255 ? classes.word[c + 1] : 0; }

int isalpha(int c) { return char_flags(c) & CC_ALPHA; }
int isupper(int c) { return char_flags(c) & CC_UPPER; }
int islower(int c) { return char_flags(c) & CC_LOWER; }
int isdigit(int c) { return char_flags(c) & CC_DIGIT; }
int isxdigit(int c) { return char_flags(c) & (CC_DIGIT | CC_HEX); }
int isalnum(int c) { return char_flags(c) & (CC_ALPHA | CC_DIGIT); }
int isspace(int c) { return char_flags(c) & CC_SPACE; }
int ispunct(int c) { return char_flags(c) & CC_PUNCT; }
int isprint(int c) { return char_flags(c) & CC_PRINT; }
int isgraph(int c) { return char_flags(c) & CC_GRAPH; }
int iscntrl(int c) { return char_flags(c) & CC_CNTRL; }
int isblank(int c) { return char_flags(c) & CC_BLANK; }

// The isalpha test keeps values outside 0-255 from indexing `partners` and returns non-letters
// unchanged.
int case_partner(int c) { return isalpha(c) ? partners.partner[c] : c; }
int toupper(int c) { return islower(c) ? partners.partner[c] : c; }
int tolower(int c) { return isupper(c) ? partners.partner[c] : c; }

int strncasecmp(const char *a, const char *b, size_t n)
{
    const unsigned char *p = (const unsigned char *)a, *q = (const unsigned char *)b;
    for (; n; --n, ++p, ++q) {
        // Both bytes fold to upper case first. For 'a' and 'B' the result is 65 - 66 = -1.
        int x = toupper(*p), y = toupper(*q);
        if (x != y)
            return x - y;
        // Reached only when the folded bytes are equal, so both strings end here together.
        if (!*p)
            break;
    }
    return 0;
}

// (size_t)-1 acts as an unlimited count; only a NUL or a difference ends the loop.
int strcasecmp(const char *a, const char *b) { return strncasecmp(a, b, (size_t)-1); }

int class_number(const char *name, size_t length)
{
    const ClassName *c = find_class(name, length);
    return c ? c->number : 0;
}

// Returns the masked bits, which are nonzero but not necessarily 1.
int char_in_class(int c, int number) { return char_flags(c) & mask_of_number(number); }

int class_members(const char *name, const uint16_t **list)
{
    const ClassName *cls = find_class(name, strlen(name));
    if (!cls)
        return -1;
    int n = 0;
    // Scans in byte order, so the list is increasing. "xdigit" gives '0'-'9', 'A'-'F' and 'a'-'f',
    // a count of 22.
    for (int c = 0; c < 256; ++c)
        if (char_flags(c) & cls->mask)
            char_list[n++] = (uint16_t)c;
    *list = char_list;
    return n;
}

int collate_range(int start, int end, const uint16_t **list)
{
    if (!is_char(start) || !is_char(end))
        return -1;
    int n = 0;
    // When start > end the loop never runs and the count is 0. For 'a' to 'c' the list is 97, 98,
    // 99 and the count is 3.
    for (int c = start; c <= end; ++c)
        char_list[n++] = (uint16_t)c;
    *list = char_list;
    return n;
}

int collate_equivalents(int c, const uint16_t **list)
{
    if (!is_char(c))
        return -1;
    char_list[0] = (uint16_t)c;
    *list = char_list;
    return 1;
}

unsigned collate_symbol(const char *text, size_t length)
{
    // Zero characters or more than one give COLLATE_INVALID.
    return length == 1 ? (unsigned char)text[0] : COLLATE_INVALID;
}

unsigned collate_symbol(const char *text) { return collate_symbol(text, strlen(text)); }

int next_collating_element(const char **cursor)
{
    if (!cursor || !*cursor)
        return -1;
    // Reads the byte unsigned, so 128-255 come out positive. A NUL gives 0, and the cursor still
    // advances past it.
    return (unsigned char)*(*cursor)++;
}

int collating_element_count() { return 256; }

} // namespace norv

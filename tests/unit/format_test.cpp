/*
 * Tests the runtime's printf-style formatter. The tables run each format through the unqualified
 * sprintf into a guard-banded buffer and check the text, the returned count and that nothing
 * outside the result was written. Separate tests cover a precision that stops at an unterminated
 * page end, "%n", "%p", widths and counts that pass INT_MAX, and the conversion reader and
 * same_conversions check. Further tests cover format_bounded, a random comparison against
 * std::snprintf, and a FormatSink whose `more` callback receives line feeds and overflow.
 */
#include <gtest/gtest.h>
#include <climits>
#include <cstring>
#include <string>
#include <windows.h>
#include "runtime/base/errno.h"
#include "runtime/base/format.h"

namespace norv {
namespace {

// Fill value for every guard byte; a guard byte that no longer holds it shows a write outside the
// allowed span.
const unsigned char CANARY = 0xA5;

// An output buffer with guard bytes on both sides.
struct Guarded {
    // 16 leading guard bytes, a 512-byte area handed to the formatter, then 16 trailing guard
    // bytes.
    unsigned char bytes[16 + 512 + 16];
    Guarded() { std::memset(bytes, CANARY, sizeof bytes); }
    char *buf() { return reinterpret_cast<char *>(bytes + 16); }
    // `used` is the count of bytes the formatter may touch, terminator included, so callers pass
    // strlen+1. The leading 16 bytes and every byte from 16+used to the end must still hold
    // CANARY.
    bool guards_intact(size_t used) const
    {
        for (size_t i = 0; i < 16; ++i)
            if (bytes[i] != CANARY)
                return false;
        for (size_t i = 16 + used; i < sizeof bytes; ++i)
            if (bytes[i] != CANARY)
                return false;
        return true;
    }
};

// format, three int arguments (extra ones are ignored), expected text
struct IntCase {
    const char *format;
    int a, b, c;
    const char *expected;
};

// Every row passes all three ints, so the formatter must take only as many as its conversions
// need. For example, "%*.*d" with 6, 4, 42 reads width 6, precision 4 and value 42, giving "
// 0042". "%#.3o" of 8 gives "0010" because '#' puts its 0 in front of the precision digits.
const IntCase int_cases[] = {
    // the line of `cmp -l`
    {"%6lu %3.3o %3.3o\n", 5, 65, 10, "     5 101 012\n"},
    {"%6lu %3.3o %3.3o\n", 1234567, 255, 0, "1234567 377 000\n"},
    // the fast path and the general d agree
    {"%d", 0, 0, 0, "0"},
    {"%d", -7, 0, 0, "-7"},
    {"%d", INT_MIN, 0, 0, "-2147483648"},
    {"%i", INT_MIN, 0, 0, "-2147483648"},
    {"%d|%i", INT_MAX, INT_MAX, 0, "2147483647|2147483647"},
    {"%ld %hd %Ld", -1, 2, 3, "-1 2 3"},
    // signs
    {"%+d", 5, 0, 0, "+5"},
    {"% d", 5, 0, 0, " 5"},
    {"%+d", 0, 0, 0, "0"},
    {"% d", 0, 0, 0, "0"},
    {"%+ d", 5, 0, 0, " 5"},
    {"% +d", 5, 0, 0, " 5"},
    {"%+d", -5, 0, 0, "-5"},
    {"%+u", 5, 0, 0, "5"},
    // precision counts the sign
    {"%.5d", -42, 0, 0, "-0042"},
    {"%05d", -42, 0, 0, "-0042"},
    {"%.5d", 42, 0, 0, "00042"},
    {"%5.3d", -4, 0, 0, "  -04"},
    {"%+.3d", 7, 0, 0, "+07"},
    {"%5d", -42, 0, 0, "  -42"},
    {"%-5d|", -42, 0, 0, "-42  |"},
    {"%-05d|", 42, 0, 0, "00042|"},
    {"%2d", 12345, 0, 0, "12345"},
    {"%.0d", 0, 0, 0, "0"},
    {"%.d", 3, 0, 0, "3"},
    // unsigned, octal, hex
    {"%u", -1, 0, 0, "4294967295"},
    {"%o", 8, 0, 0, "10"},
    {"%#o", 8, 0, 0, "010"},
    {"%#o", 0, 0, 0, "0"},
    {"%#.3o", 8, 0, 0, "0010"},
    {"%x", -1, 0, 0, "ffffffff"},
    {"%X", 0xABCDEF, 0, 0, "ABCDEF"},
    {"%02.2x", 10, 0, 0, "0a"},
    {"%#x", 0, 0, 0, "0"},
    {"%#X", 255, 0, 0, "0XFF"},
    {"%#x", 255, 0, 0, "0xff"},
    {"%#.4x", 255, 0, 0, "0x00ff"},
    {"%#06x", 255, 0, 0, "0x00ff"},
    {"%#8x|", 255, 0, 0, "    0xff|"},
    {"%#-8x|", 255, 0, 0, "0xff    |"},
    {"%08X", 0xBEEF, 0, 0, "0000BEEF"},
    // "*" takes width and precision from the arguments
    {"%*d", 5, 42, 0, "   42"},
    {"%.*d", 4, 42, 0, "0042"},
    {"%*.*d", 6, 4, 42, "  0042"},
    {"%*d|", -5, 42, 0, "42|"},
    {"%-*d|", -5, 42, 0, "42|"},
    {"%.*d", -3, 42, 0, "42"},
    {"%*5d", 9, 42, 0, "   42"},             // the last width read counts
    {"%5*d", 2, 42, 0, "42"},
    // "0" starts the zero flag only at the start of the width
    {"%10d", 7, 0, 0, "         7"},
    {"%.05d", 7, 0, 0, "00007"},
    {"%0.3d", 7, 0, 0, "007"},
    // characters
    {"%c%c", 'a', 'b', 0, "ab"},
    {"%3c|%-3c|", 'x', 'y', 0, "  x|y  |"},
    {"%03c", 'z', 0, 0, "00z"},
    {"%C", 'q', 0, 0, "q"},
    // literal conversion letters and the end of the format
    {"100%%", 0, 0, 0, "100%"},
    {"%5%|", 0, 0, 0, "%|"},
    {"%y%z%a%b", 0, 0, 0, "yzab"},
    {"%-5%", 0, 0, 0, "%"},
    {"ab%", 1, 0, 0, "ab"},
    {"ab%-+ #0", 1, 0, 0, "ab"},
    {"ab%12.3l", 1, 0, 0, "ab"},
    {"no conversions", 0, 0, 0, "no conversions"},
    {"", 0, 0, 0, ""},
    {"%\n", 0, 0, 0, "\n"},
    // no floats: the conversion takes no argument
    {"%e %E %g %G %d", 9, 0, 0, "NO FLOATS NO FLOATS NO FLOATS NO FLOATS 9"},
    {"%10.3f|%d", 9, 0, 0, "NO FLOATS|9"},
};

TEST(FormatTable, IntegerConversionsAndPadding)
{
    for (const IntCase &t : int_cases) {
        Guarded g;
        // The count must equal the expected length and exclude the terminator.
        int n = sprintf(g.buf(), t.format, t.a, t.b, t.c);
        size_t len = std::strlen(t.expected);
        EXPECT_EQ(std::string(g.buf()), t.expected) << "format \"" << t.format << '"';
        EXPECT_EQ(n, (int)len) << t.format;
        // len+1 lets the terminator through; a single byte past it would break the trailing guard.
        EXPECT_TRUE(g.guards_intact(len + 1)) << t.format;
    }
}

// format, one string argument, expected text
struct TextCase {
    const char *format;
    const char *arg;
    const char *expected;
};

// A null argument prints as "(null)", and width and precision apply to that text: "%.3s" keeps
// "(nu" and "%8s" pads it to "  (null)".
const TextCase text_cases[] = {
    {"%s", "abc", "abc"},
    {"%5s", "ab", "   ab"},
    {"%-5s", "ab", "ab   "},
    {"%05s", "ab", "000ab"},
    {"%-05s", "ab", "ab   "},
    {"%.2s", "abcd", "ab"},
    {"%.0s|", "abcd", "|"},
    {"%.9s", "abcd", "abcd"},
    {"%6.2s|", "abcd", "    ab|"},
    {"%1s", "abcd", "abcd"},
    {"%S", "wide", "wide"},
    {"[%s]", "", "[]"},
    {"%s", "line\nfeed\n", "line\nfeed\n"},
    {"%s", nullptr, "(null)"},
    {"%.3s", nullptr, "(nu"},
    {"%8s", nullptr, "  (null)"},
};

TEST(FormatTable, StringsWidthPrecisionAndNull)
{
    for (const TextCase &t : text_cases) {
        Guarded g;
        int n = sprintf(g.buf(), t.format, t.arg);
        size_t len = std::strlen(t.expected);
        EXPECT_EQ(std::string(g.buf()), t.expected) << t.format;
        EXPECT_EQ(n, (int)len) << t.format;
        EXPECT_TRUE(g.guards_intact(len + 1)) << t.format;
    }
}

// Any read of the fifth byte faults, so the formatter has to stop at the precision instead of
// measuring the whole string first.
TEST(Format, PrecisionNeverReadsPastTheCut)
{
    // Four bytes without a terminator at the very end of a readable page,
    // followed by a page that faults on any access.
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    char *pages = static_cast<char *>(
        VirtualAlloc(nullptr, 2 * si.dwPageSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old;
    ASSERT_TRUE(VirtualProtect(pages + si.dwPageSize, si.dwPageSize, PAGE_NOACCESS, &old));
    // The four bytes end exactly at the boundary of the no-access page, with no terminator after
    // them.
    char *text = pages + si.dwPageSize - 4;
    std::memcpy(text, "wxyz", 4);
    char out[16];
    // 12 is "wxyz|" (5) plus "wxyz  |" (7), the second field padded to width 6.
    EXPECT_EQ(sprintf(out, "%.4s|%-6.4s|", text, text), 12);
    EXPECT_STREQ(out, "wxyz|wxyz  |");
    VirtualFree(pages, 0, MEM_RELEASE);
}

TEST(Format, FloatArgumentIsReadAsTheFollowingInteger)
{
    // "%f" takes nothing, so "%d" reads the low 32 bits of the double.
    double d;
    // The low half of these bits is 0x54442D18, which is 1413754136 in decimal and is the number
    // "%d" prints.
    uint64_t bits = 0x400921FB54442D18ull;  // pi
    std::memcpy(&d, &bits, sizeof d);
    char out[64];
    int n = sprintf(out, "%f %d", d, 7);
    EXPECT_STREQ(out, "NO FLOATS 1413754136");
    // 20 is "NO FLOATS" (9), a space and the ten digits.
    EXPECT_EQ(n, 20);
}

TEST(Format, CountStoresWhatWasProducedSoFar)
{
    int at_start = -1, in_middle = -1, at_end = -1;
    char out[64];
    // The counts are traced as follows: "%n" first stores 0. Then "ab" (2), "   42" (5) and "cd"
    // (2) make 9 for the middle store. Finally "xyz" brings the total to 12.
    int n = sprintf(out, "%nab%5dcd%n%s%n", &at_start, 42, &in_middle, "xyz", &at_end);
    EXPECT_STREQ(out, "ab   42cd" "xyz");
    EXPECT_EQ(at_start, 0);
    EXPECT_EQ(in_middle, 9);
    EXPECT_EQ(at_end, 12);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(sprintf(out, "a%nb", (int *)nullptr), 2);  // no store through NULL
}

TEST(Format, PointerShowsTheWholeAddress)
{
    char out[64], expect[64];
    // Masking with UINTPTR_MAX keeps the constant valid on 32-bit builds, where only its low 32
    // bits remain.
    void *p = reinterpret_cast<void *>(uintptr_t(0x12345678ABCDull & UINTPTR_MAX));
    sprintf(out, "%p|%#p|%p", p, p, (void *)nullptr);
    // The expected text uses %llx, so "%p" is checked to print unpadded lowercase hex. "%#p" adds
    // "0x", and a null pointer prints "0".
    std::snprintf(expect, sizeof expect, "%llx|0x%llx|0", (unsigned long long)(uintptr_t)p,
                  (unsigned long long)(uintptr_t)p);
    EXPECT_STREQ(out, expect);
}

TEST(Format, ArgumentsStayInStepAcrossConversions)
{
    char out[128];
    int n = sprintf(out, "%s=%d %c%x %*s|%p|%u", "k", -1, 'Z', 0xfe, 4, "ab", (void *)0x10, 3u);
    // 18 is traced as "k=-1 " (5), "Zfe " (4), "  ab|" (5), "10|" (3) and "3" (1). The star
    // consumes 4 before "ab", so every later conversion reads the right argument.
    EXPECT_STREQ(out, "k=-1 Zfe   ab|10|3");
    EXPECT_EQ(n, 18);
}

TEST(Format, NulCharacterIsOneByteOfOutput)
{
    Guarded g;
    int n = sprintf(g.buf(), "a%cb", 0);
    EXPECT_EQ(n, 3);
    // The embedded NUL counts as output. The memcmp checks both it and the terminator after 'b'.
    EXPECT_EQ(std::memcmp(g.buf(), "a\0b\0", 4), 0);
    EXPECT_TRUE(g.guards_intact(4));
}

TEST(Format, HugeWidthSaturatesInsteadOfOverflowing)
{
    char out[8];
    // A width beyond 2147483647 is clamped; the bounded form keeps 7 bytes.
    int n = format_bounded(out, sizeof out, "%99999999999d", 1);
    // The clamped width INT_MAX covers the digit, so the field is INT_MAX-1 spaces plus "1". The
    // return reports that full length even though only 7 bytes are kept.
    EXPECT_EQ(n, INT_MAX);
    EXPECT_STREQ(out, "       ");
}

TEST(Format, CountBeyondAnIntIsAnError)
{
    char out[8];
    // Both formats need one byte more than INT_MAX can hold. The first needs INT_MAX precision
    // digits plus the "0x" prefix. The second needs "a" plus a field of width INT_MAX.
    for (const char *f : {"%#.2147483647x", "a%2147483647d"}) {
        errno = 0;
        EXPECT_EQ(format_bounded(out, sizeof out, f, 1), -1) << f;
        EXPECT_EQ(errno, -4) << f;
    }
    errno = 0;
    // 2147483645 digits plus "0x" come to exactly INT_MAX, the largest count still accepted, and
    // errno stays 0.
    EXPECT_EQ(format_bounded(out, sizeof out, "%#.2147483645x", 1), INT_MAX);
    EXPECT_EQ(errno, 0);
}

// One reader of a conversion for the engine and the argument checks.
TEST(FormatRead, ConversionReaderTable)
{
    // `used` is how far the pointer returned by read_conversion moved past the text. "-+ #08.3lx!"
    // stops before the '!' at 10, and "*12" runs out of text at 3 with no conversion letter.
    // `stars` counts every '*' read, and width_star and precision_star hold -1 when no star index
    // is kept. The flags are rebuilt in the fixed order - + space # 0 so they can be compared as
    // one string.
    const struct {
        const char *text;
        char flags[6], length, conversion;  // flags in the order - + space # 0
        int64_t width, precision;
        int stars, width_star, precision_star;
        ArgKind kind;
        size_t used;
    } cases[] = {
        {"-+ #08.3lx!", "-+ #0", 'l', 'x', 8, 3, 0, -1, -1, ArgKind::Int, 10},
        {"*.*d", "", 0, 'd', NOT_GIVEN, 0, 2, 0, 1, ArgKind::Int, 4},
        {"*5hd", "", 'h', 'd', 5, NOT_GIVEN, 1, -1, -1, ArgKind::Int, 4},
        {"5*.2.*.s", "", 0, 's', 5, 0, 2, 0, -1, ArgKind::String, 8},
        {"p", "", 0, 'p', NOT_GIVEN, NOT_GIVEN, 0, -1, -1, ArgKind::Pointer, 1},
        {"n", "", 0, 'n', NOT_GIVEN, NOT_GIVEN, 0, -1, -1, ArgKind::Count, 1},
        {"10.3G", "", 0, 'G', 10, 3, 0, -1, -1, ArgKind::NoFloat, 5},
        {"%", "", 0, '%', NOT_GIVEN, NOT_GIVEN, 0, -1, -1, ArgKind::Literal, 1},
        {"*12", "", 0, 0, 12, NOT_GIVEN, 1, -1, -1, ArgKind::Literal, 3},  // cut short
    };
    for (const auto &c : cases) {
        Conversion sp;
        EXPECT_EQ(read_conversion(c.text, sp) - c.text, ptrdiff_t(c.used)) << c.text;
        std::string flags = std::string(sp.left ? "-" : "") + (sp.plus ? "+" : "") +
                            (sp.space ? " " : "") + (sp.alt ? "#" : "") + (sp.zero ? "0" : "");
        EXPECT_EQ(flags, c.flags) << c.text;
        EXPECT_EQ(sp.length, c.length) << c.text;
        EXPECT_EQ(sp.conversion, c.conversion) << c.text;
        EXPECT_EQ(sp.width, c.width) << c.text;
        EXPECT_EQ(sp.precision, c.precision) << c.text;
        EXPECT_EQ(sp.stars, c.stars) << c.text;
        EXPECT_EQ(sp.width_star, c.width_star) << c.text;
        EXPECT_EQ(sp.precision_star, c.precision_star) << c.text;
        EXPECT_EQ(sp.kind, c.kind) << c.text;
    }
}

// The check behind every translated format: the same arguments in the same
// order, and nothing the default text does not take.
TEST(FormatCheck, SameConversionsTable)
{
    // `same` holds when the text takes the same kinds of arguments, in the same order, as the
    // reference. "%x %c %-5d %*d" matches "%d %d %d %*o" because each of those is a 32-bit
    // integer.
    const struct {
        const char *text, *reference;
        bool same;
    } cases[] = {
        {"EOF an %s\n", "EOF on %s\n", true},
        {"%s et %s diffèrent : %lu, %u", "%s %s differ: char %lu, line %lu", true},
        {"%x %c %-5d %*d", "%d %d %d %*o", true},   // all 32-bit integers
        {"100%% sûr %s", "sure %s", true},          // "%%" takes nothing
        {"%5%%s", "%s", true},
        {"", "", true},
        {"EOF on %s %s %s %s %s %s %n", "EOF on %s\n", false},
        {"%n", "", false},
        {"%s", "%d", false},
        {"%d", "%s", false},
        {"%d %s", "%s %d", false},                  // order
        {"%s", "%s %s", false},                     // fewer
        {"%s %s", "%s", false},                     // more
        {"%*s", "%s", false},                       // a "*" takes an argument
        {"%p", "%x", false},
        {"%f", "", false},                          // prints, but is not in the default
        {"Unbekannter Fehler", "Unknown error #%x", false},
        {"%", "", true},                            // cut short: nothing taken
    };
    for (const auto &c : cases)
        EXPECT_EQ(same_conversions(c.text, c.reference), c.same) << c.text << " | " << c.reference;
}

TEST(FormatBounded, CutsAndAlwaysTerminates)
{
    for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(5), size_t(6), size_t(7),
                        size_t(40)}) {
        Guarded g;
        // The full result "ab-0007" is 7 bytes. The return is always that length, whatever the
        // size.
        int n = format_bounded(g.buf(), size, "%s-%04d", "ab", 7);
        EXPECT_EQ(n, 7) << size;
        std::string full = "ab-0007";
        if (size == 0) {
            EXPECT_TRUE(g.guards_intact(0)) << "size 0 stores nothing";
            continue;
        }
        // One byte is kept for the terminator. Size 5 keeps "ab-0", and size 40 keeps all 7.
        size_t kept = std::min(size - 1, full.size());
        EXPECT_EQ(std::string(g.buf()), full.substr(0, kept)) << size;
        // Size 1 may write only its terminator, and size 40 only the 7 bytes plus the terminator.
        EXPECT_TRUE(g.guards_intact(std::min(size, kept + 1))) << size;
    }
}

TEST(FormatBounded, LongPaddingIsCutToo)
{
    Guarded g;
    int n = format_bounded(g.buf(), 10, "%-100s|%100d", "x", 1);
    // 201 is "x" padded to 100, then "|", then 1 padded to 100. Size 10 keeps the first 9 bytes:
    // "x" and eight spaces.
    EXPECT_EQ(n, 201);
    EXPECT_EQ(std::string(g.buf()), "x        ");
    EXPECT_TRUE(g.guards_intact(10));
}

// Where the rules of the C library and ours agree (no precision on signed
// numbers, no "-" with "0", no sign flag on zero, no "#" with a precision
// on octal, no zero with precision 0), random conversions must give the
// same bytes as the C library's snprintf.
TEST(Format, AgreesWithTheCLibraryWhereTheRulesMeet)
{
    uint32_t seed = 12345;
    // A linear congruential step. The low 8 bits of the seed are dropped before taking the
    // remainder.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    const int values[] = {0, 1, -1, 7, -42, 255, 4096, 65535, INT_MAX, INT_MIN, 123456789};
    const char *strings[] = {"", "a", "abc", "hello world"};
    for (int round = 0; round < 20000; ++round) {
        const char conv = "diuxXocs"[next(8)];
        std::string f = "%";
        bool signed_conv = conv == 'd' || conv == 'i';
        bool numeric = conv != 'c' && conv != 's';
        int v = values[next(sizeof values / sizeof *values)];
        bool left = next(3) == 0;
        // '0' is added only when '-' is not, keeping to the "no '-' with '0'" rule.
        if (left)
            f += '-';
        else if (numeric && next(3) == 0)
            f += '0';
        // A sign flag is used only on a nonzero signed value, because "%+d" of 0 prints "0" here.
        if (signed_conv && v != 0) {
            if (next(4) == 0)
                f += '+';
            else if (next(4) == 0)
                f += ' ';
        }
        bool alt = (conv == 'x' || conv == 'X' || conv == 'o') && next(3) == 0;
        if (alt)
            f += '#';
        if (next(3))
            f += std::to_string(next(14));
        // Precision is left off signed conversions, '%c', and octal with '#', where the two rules
        // give different output.
        bool may_cut = conv == 's' || (numeric && !signed_conv && !(alt && conv == 'o'));
        if (may_cut && next(2)) {
            unsigned precision = next(12);
            // Precision 0 with value 0 is raised to 1, so the "no zero with precision 0" case
            // never comes up.
            if (precision == 0 && v == 0 && numeric)
                precision = 1;
            f += '.';
            f += std::to_string(precision);
        }
        f += conv;
        char ours[128], theirs[128];
        int n_ours, n_theirs;
        if (conv == 's') {
            const char *s = strings[next(4)];
            n_ours = sprintf(ours, f.c_str(), s);
            n_theirs = std::snprintf(theirs, sizeof theirs, f.c_str(), s);
        } else if (conv == 'c') {
            n_ours = sprintf(ours, f.c_str(), 'q');
            n_theirs = std::snprintf(theirs, sizeof theirs, f.c_str(), 'q');
        } else {
            n_ours = sprintf(ours, f.c_str(), v);
            n_theirs = std::snprintf(theirs, sizeof theirs, f.c_str(), v);
        }
        // ASSERT stops at the first mismatch, so the failing format and value are reported instead
        // of thousands of repeats.
        ASSERT_STREQ(ours, theirs) << "format \"" << f << "\" value " << v;
        ASSERT_EQ(n_ours, n_theirs) << f;
    }
}

// A sink that watches line feeds, as the stream sink does: every byte sent
// to `more` is recorded, and the window is tiny so runs split.
struct Recorder {
    FormatSink sink;
    char window[4];
    std::string direct_then_more;
    // Drains the window first, so the record keeps the bytes in the order they were produced. Each
    // run passed to `more` is bracketed with "<" and ">".
    static void more(FormatSink &s, const char *text, size_t n)
    {
        Recorder *r = static_cast<Recorder *>(s.owner);
        r->drain();
        r->direct_then_more.append("<").append(text, n).append(">");
    }
    void drain()
    {
        // Copies the bytes written since the last drain, then rewinds ptr so the four-byte window
        // can be refilled.
        direct_then_more.append(window, size_t(sink.ptr - window));
        sink.ptr = window;
    }
    Recorder()
    {
        sink.ptr = window;
        sink.end = window + sizeof window;
        sink.stop_at_lf = true;
        sink.more = more;
        sink.owner = this;
    }
};

// format_to takes a va_list, so this wrapper gathers the variable arguments for it.
int format_onto(FormatSink &sink, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = format_to(sink, format, args);
    va_end(args);
    return n;
}

TEST(FormatSink, LineFeedsAndOverflowGoThroughMore)
{
    Recorder r;
    // 14 is traced as "ab\n" (3), "cd" (2), "x\ny" (3), '\n' (1) and "    7" (5).
    int n = format_onto(r.sink, "ab\ncd%s%c%5d", "x\ny", '\n', 7);
    // Flushes whatever is still in the window so that it reaches the record.
    r.drain();
    EXPECT_EQ(n, 14);
    // Each line feed, and the whole "%s" argument containing one, goes to `more`. In "%5d" the
    // four spaces fill the window, so "7" overflows through `more` as well.
    EXPECT_EQ(r.direct_then_more, "ab<\n>cd<x\ny><\n>    <7>");
}

} // namespace
} // namespace norv

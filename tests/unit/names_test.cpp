#include <gtest/gtest.h>
#include <string>

#include "runtime/base/codepage.h"
#include "runtime/base/names.h"

namespace {

TEST(ListedNameFault, Table)
{
    struct Row { const char *name; unsigned long position; int fault; } rows[] = {
        {"caf\x82.txt", 3, 0},
        {".", 1, 0},
        {"..", 2, 0},
        {"..", 3, 123},          // not where the system puts it
        {".profile", 3, 0},
        {"x.", 3, 123},          // trailing dot or space: the system drops it
        {"x ", 3, 123},
        {"../../p.bat", 3, 123}, // what a lookalike becomes on the narrow side
        {"..\\p.bat", 3, 123},
        {"a:stream", 3, 123},
        {"a?b", 3, 123},
        {"a*", 3, 123},
        {"a\"b", 3, 123},
        {"a\x1f", 3, 123},
        {"\x1a.txt", 1, 1113},
        {"x\x1a.", 3, 1113},     // unspellable decides first
    };
    for (const Row &r : rows)
        EXPECT_EQ(norv::listed_name_fault(r.name, r.position), r.fault) << r.name;
}

TEST(PathFault, MarksDecideTheError)
{
    char listed[8] = "x.";
    norv::refuse_name(listed, sizeof listed);
    EXPECT_STREQ(listed, "\x01x.");
    char full[4] = "abc";  // no room: the last character goes
    norv::refuse_name(full, sizeof full);
    EXPECT_STREQ(full, "\x01" "ab");
    struct Row { const char *path; int fault; } rows[] = {
        {"dir/file", 0},
        {"dir/\x01x./below", 123},
        {"dir/\x01\x1a/below", 1113},
        {"\x1a\x1a.txt", 2},            // typed by the user: not found
        {"\x1a/\x01x.", 123},           // the refused component decides
    };
    for (const Row &r : rows)
        EXPECT_EQ(norv::path_fault(r.path), r.fault) << r.path;
}

// The exact conversion (OEM 437 under the test prefix): no best fit, and
// the used-default flag seen through `exact`.
TEST(OemFromWide, Table)
{
    struct Row { const wchar_t *wide; const char *oem; bool exact; } rows[] = {
        {L"caf\u00e9", "caf\x82", true},
        {L"", "", true},
        {L"\u0151", "\x1a", false},            // o with double acute: not "o"
        {L"..\uff3c", "..\x1a", false},        // fullwidth reverse solidus: not "\"
        {L"\uff02", "\x1a", false},            // fullwidth quotation mark: not '"'
        {L"\u4e2d.txt", "\x1a.txt", false},    // no lookalike: not "?"
    };
    for (const Row &r : rows) {
        char out[16];
        bool exact = !r.exact;
        int n = norv::oem_from_wide(r.wide, -1, out, sizeof out, &exact);
        EXPECT_EQ(std::string(out, n > 0 ? n : 0), r.oem);
        EXPECT_EQ(exact, r.exact) << r.oem;
    }
    char small[3];
    bool exact;
    EXPECT_EQ(norv::oem_from_wide(L"abc", -1, small, sizeof small, &exact), -1);
    EXPECT_EQ(norv::oem_from_ansi("caf\xe9", -1, small, 0, &exact), -1);
    char out[8];
    EXPECT_EQ(norv::oem_from_ansi("caf\xe9", -1, out, sizeof out, &exact), 4);
    EXPECT_STREQ(out, "caf\x82");
    EXPECT_TRUE(exact);
}

} // namespace

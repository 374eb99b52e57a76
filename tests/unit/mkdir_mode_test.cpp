#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "cmd/mkdir/mkdir.h"
#include "cmd/mkdir/mode.h"
#include "runtime/base/mode.h"

namespace norv {
namespace {

// Parses with exactly the room the text is said to need, behind a canary.
ModeError parse(const std::string &text, uint32_t cmask, std::vector<ModeClause> &out)
{
    size_t room = mode_clauses_needed(text.c_str());
    out.assign(room + 1, ModeClause{0xC0FFEE, 0, 0, '?', 0});
    size_t count = 99;
    ModeError e = parse_mode(text.c_str(), cmask, out.data(), room, &count);
    EXPECT_EQ(out[room].who, 0xC0FFEEu) << text;
    out.resize(e == ModeError::None ? count : 0);
    return e;
}

TEST(MkdirMode, AppliedToAStartingMode)
{
    const struct {
        const char *text;
        uint32_t start, result, cmask = 0;
    } rows[] = {
        // Octal: any length, "=" over every mode bit.
        {"755", 0777, 0755}, {"4755", 0777, S_HIDDEN | 0755},
        {"2000755", 0777, S_COMPRESSED | 0755}, {"000000000000000000755", 0777, 0755},
        {"37777777777", 0, MODE_ALL}, {"0", 0777 | S_HIDDEN | S_TEMPORARY, 0},
        // Who letters and the attribute letters.
        {"u=rwx,go=rx", 0, 0755}, {"a-w", 0777, 0555}, {"+h", 0777, 0777 | S_HIDDEN},
        {"a+t", 0777, 0777 | S_TEMPORARY}, {"u+t", 0777, 0777}, {"+a", 0, S_ARCHIVE},
        {"a+c", 0, S_COMPRESSED}, {"g+h", 0, 0},
        {"a=", 0777 | S_HIDDEN | S_COMPRESSED, 0},
        {"u=,g=", 0777 | S_SYSTEM | S_HIDDEN, 07},
        // "s" without who letters is the group position (system) alone.
        {"u+s", 0777, 0777 | S_HIDDEN}, {"g+s", 0777, 0777 | S_SYSTEM},
        {"+s", 0777, 0777 | S_SYSTEM}, {"a+s", 0, S_SYSTEM | S_HIDDEN},
        // Several operations in one clause, several clauses.
        {"u+r-w", 0, 0400}, {"go-rwx,u=rw,+h", 0777, 0600 | S_HIDDEN},
        // Copying a class's permissions; letters before the copy are ignored.
        {"g=u", 0777, 0777}, {"g=u", 0740, 0770}, {"o=g", 0750, 0755}, {"a=o", 0751, 0111},
        {"u+g", 0030, 0330}, {"g=ru", 0700, 0770},
        // X: only when the start is executable or a directory.
        {"+X", 0644, 0644}, {"+X", S_IFDIR_ | 0644, S_IFDIR_ | 0755}, {"=X", 0666, 0},
        {"=rX", 0777, 0555}, {"=Xr", S_IFDIR_ | 0666, S_IFDIR_ | 0555}, {"+rXw", 0, 0666},
        // Without who letters the file-creation mask is left alone.
        {"+w", 0, 0200, 022}, {"=rw", 0777, 0644, 022},
    };
    for (const auto &row : rows) {
        std::vector<ModeClause> c;
        ASSERT_EQ(parse(row.text, row.cmask, c), ModeError::None) << row.text;
        EXPECT_EQ(apply_mode(c.data(), c.size(), row.start), row.result)
            << row.text << " on 0" << std::oct << row.start;
    }
}

TEST(MkdirMode, RejectedTexts)
{
    const struct {
        const char *text;
        ModeError error;
    } rows[] = {
        {"75x", ModeError::Octal},  {"7,u+r", ModeError::Octal}, {"8", ModeError::Operator},
        {"", ModeError::Operator},  {"u", ModeError::Operator},  {"u+r,", ModeError::Operator},
        {"u=gr", ModeError::Operator}, {"+z", ModeError::Operator}, {",+r", ModeError::Operator},
        {"u+r,,g+r", ModeError::Operator}, {"ugox", ModeError::Operator},
    };
    for (const auto &row : rows) {
        std::vector<ModeClause> c;
        EXPECT_EQ(parse(row.text, 0, c), row.error) << row.text;
    }
}

// A mode needing more records than the array holds is refused without a
// write past its end (the fuzz target checks that the room asked for by
// mode_clauses_needed always does).
TEST(MkdirMode, NeverWritesPastTheArray)
{
    ModeClause c[3];
    c[2].who = 0xC0FFEE;
    size_t count = 7;
    EXPECT_EQ(parse_mode("+r,+w,+x", 0, c, 2, &count), ModeError::TooLong);
    EXPECT_EQ(parse_mode("=XX", 0, c, 2, &count), ModeError::TooLong);
    EXPECT_EQ(parse_mode("755", 0, c, 0, &count), ModeError::TooLong);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(c[2].who, 0xC0FFEEu);
}

// The attributes that mkdir asks for, where Wine cannot show them on a
// directory (read-only, temporary, compressed): the mode from -m, or without
// it 0777 less the file-creation mask found at the start.
TEST(MkdirMode, RequestedAttributes)
{
    const struct {
        const char *mode;  // nullptr: no -m
        uint32_t mask;
        uint32_t attributes;
    } rows[] = {
        {"555", 0, A_READONLY}, {"755", 0222, 0}, {nullptr, 0222, A_READONLY}, {nullptr, 022, 0},
        {"777", 0222, 0},       {"a+t", 0, A_TEMPORARY}, {"2000755", 0, A_COMPRESSED},
        {"+h,a-w", 0, A_HIDDEN | A_READONLY},
    };
    for (const auto &row : rows) {
        std::vector<ModeClause> c;
        if (row.mode) {
            ASSERT_EQ(parse(row.mode, 0, c), ModeError::None) << row.mode;
        }
        uint32_t mode = directory_mode(c.data(), c.size(), row.mode != nullptr, row.mask);
        EXPECT_EQ(mode_to_attributes(mode), row.attributes)
            << (row.mode ? row.mode : "(none)") << " mask 0" << std::oct << row.mask;
    }
}

} // namespace
} // namespace norv

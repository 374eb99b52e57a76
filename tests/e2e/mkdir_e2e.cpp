// mkdir run as a real program: the directories and attributes it leaves on
// the file system, its messages and statuses. Wine keeps hidden and system
// on directories but not read-only or temporary, and refuses compression;
// the attributes those modes ask for are checked in the unit tests.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "harness.h"

namespace {

struct Mkdir : harness::Workspace {
    Mkdir() : Workspace("mkdir") {}
    DWORD attributes(const std::string &name) const
    {
        return GetFileAttributesA(path(name).c_str());
    }
    bool is_dir(const std::string &name) const
    {
        DWORD a = attributes(name);
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
};

const std::string USAGE = "Usage: mkdir [-m mode] [-p] directory ...\r\n";

std::string failure(const std::string &operand, unsigned long code)
{
    return "mkdir: directory \"" + operand + "\": " + support::system_text(code) + "\r\n";
}

TEST(Mkdir, UsageAndBadModes)
{
    Mkdir t;
    const struct {
        const char *words;
        std::string err;
    } rows[] = {
        {"-p", USAGE},
        {"-m 75x d", "Octal mode may contain only digits [0-7] in 75x\r\n" + USAGE},
        {"-m 755 -m \"\" d", "Unknown or missing operator in symbolic mode \"\"\r\n" + USAGE},
    };
    for (const auto &row : rows) {
        auto r = t.run(row.words);
        EXPECT_EQ(r.out + r.err, row.err) << row.words;
        EXPECT_EQ(r.status, 2u) << row.words;
    }
    auto r = t.run("-z d");
    EXPECT_EQ(r.status, 2u);
    EXPECT_EQ(r.err.substr(r.err.size() - USAGE.size()), USAGE);
    EXPECT_FALSE(t.exists("d"));
}

// The attributes Wine keeps on directories: hidden and system.
TEST(Mkdir, ModesGiveAttributes)
{
    Mkdir t;
    const struct {
        const char *mode;
        DWORD set, clear;
    } rows[] = {
        {"755", 0, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {"4755", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM},
        {"+h", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM},
        {"u+s", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM},
        {"+s", FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_HIDDEN},
        {"a+t", 0, FILE_ATTRIBUTE_HIDDEN},
        {"2000755", 0, FILE_ATTRIBUTE_HIDDEN},  // Wine refuses the compression
    };
    int n = 0;
    for (const auto &row : rows) {
        std::string name = "d" + std::to_string(++n);
        auto r = t.run(std::string("-m ") + row.mode + " " + name);
        EXPECT_EQ(r.out + r.err, "") << row.mode;
        EXPECT_EQ(r.status, 0u) << row.mode;
        ASSERT_TRUE(t.is_dir(name)) << row.mode;
        EXPECT_EQ(t.attributes(name) & (row.set | row.clear), row.set) << row.mode;
    }
}

TEST(Mkdir, ParentsTwiceSaysNothing)
{
    Mkdir t;
    for (int i = 0; i < 2; ++i) {
        auto r = t.run("-p a/b/c");
        EXPECT_EQ(r.out + r.err, "");
        EXPECT_EQ(r.status, 0u);
    }
    EXPECT_TRUE(t.is_dir("a\\b\\c"));
    // The mode goes to the operand, not to the parents made for it.
    EXPECT_EQ(t.run("-p -m +h p/q").status, 0u);
    EXPECT_EQ(t.attributes("p") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_NE(t.attributes("p\\q") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

// Each failure is reported with the error's text and the rest is made. A
// name too long for the system is refused by it (206), which the runtime
// reports as its own "name too long".
TEST(Mkdir, FailuresAndTheRest)
{
    Mkdir t;
    std::string huge(300, 'n');
    const std::string too_long = "\": name too long\r\n";
    ASSERT_EQ(t.run("x").status, 0u);
    t.file("f", "keep");
    auto r = t.run("x a f f/y " + huge + " b");
    EXPECT_EQ(r.err, failure("x", ERROR_ALREADY_EXISTS) + failure("f", ERROR_ALREADY_EXISTS) +
                         failure("f/y", ERROR_PATH_NOT_FOUND) + "mkdir: directory \"" + huge +
                         too_long);
    EXPECT_EQ(r.status, 1u);
    EXPECT_TRUE(t.is_dir("a") && t.is_dir("b"));
    // -p accepts a directory there, not a file, nor a file as a parent.
    r = t.run("-p x f f/y/z " + huge + "/z c");
    EXPECT_EQ(r.err, failure("f", ERROR_ALREADY_EXISTS) + failure("f/y/z", ERROR_PATH_NOT_FOUND) +
                         "mkdir: directory \"" + huge + "/z" + too_long);
    EXPECT_EQ(r.status, 1u);
    EXPECT_TRUE(t.is_dir("c"));
    EXPECT_FALSE(t.exists(huge));
    EXPECT_EQ(support::read_file(t.path("f")), "keep");
}

} // namespace

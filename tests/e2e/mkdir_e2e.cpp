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
    return "mkdir: directory \"" + operand + "\": " + harness::system_text(code) + "\r\n";
}

TEST(Mkdir, UsageAndBadModes)
{
    Mkdir t;
    const struct {
        const char *words;
        std::string err;
    } rows[] = {
        {"", USAGE},
        {"-p", USAGE},
        {"-m 75x d", "Octal mode may contain only digits [0-7] in 75x\r\n" + USAGE},
        {"-m 8 d", "Unknown or missing operator in symbolic mode \"8\"\r\n" + USAGE},
        {"-m \"\" d", "Unknown or missing operator in symbolic mode \"\"\r\n" + USAGE},
        {"-m u+r, d", "Unknown or missing operator in symbolic mode \"u+r,\"\r\n" + USAGE},
        {"-m 755 -m 9 d", "Unknown or missing operator in symbolic mode \"9\"\r\n" + USAGE},
    };
    for (const auto &row : rows) {
        auto r = t.run(row.words);
        EXPECT_EQ(r.err, row.err) << row.words;
        EXPECT_EQ(r.out, "") << row.words;
        EXPECT_EQ(r.status, 2u) << row.words;
    }
    auto r = t.run("-z d");
    EXPECT_EQ(r.status, 2u);
    EXPECT_TRUE(r.err.size() > USAGE.size() &&
                r.err.compare(r.err.size() - USAGE.size(), USAGE.size(), USAGE) == 0)
        << r.err;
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
        {"755", 0, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY},
        {"4755", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM},
        {"+h", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM},
        {"u+s", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM},
        {"+s", FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_HIDDEN},
        {"a+s,a-w", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN, 0},
        {"u=rwx,go=rx", 0, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
        {"a+t", 0, FILE_ATTRIBUTE_HIDDEN},
        {"2000755", 0, FILE_ATTRIBUTE_HIDDEN},  // Wine refuses the compression
        {"777", 0, FILE_ATTRIBUTE_READONLY},
    };
    int n = 0;
    for (const auto &row : rows) {
        std::string name = "d" + std::to_string(++n);
        auto r = t.run(std::string("-m ") + row.mode + " " + name);
        EXPECT_EQ(r.out + r.err, "") << row.mode;
        EXPECT_EQ(r.status, 0u) << row.mode;
        ASSERT_TRUE(t.is_dir(name)) << row.mode;
        DWORD a = t.attributes(name);
        EXPECT_EQ(a & row.set, row.set) << row.mode << " " << std::hex << a;
        EXPECT_EQ(a & row.clear, 0u) << row.mode << " " << std::hex << a;
    }
}

TEST(Mkdir, ParentsTwiceSaysNothing)
{
    Mkdir t;
    for (int i = 0; i < 2; ++i) {
        auto r = t.run("-p a/b/c x\\y");
        EXPECT_EQ(r.out + r.err, "");
        EXPECT_EQ(r.status, 0u);
    }
    EXPECT_TRUE(t.is_dir("a\\b\\c"));
    EXPECT_TRUE(t.is_dir("x\\y"));
    // With -p a hidden mode goes to the operand only, not to its parents.
    EXPECT_EQ(t.run("-p -m +h p/q").status, 0u);
    EXPECT_EQ(t.attributes("p") & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_NE(t.attributes("p\\q") & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(Mkdir, FailuresAreReportedAndTheRestIsMade)
{
    Mkdir t;
    ASSERT_EQ(t.run("x").status, 0u);
    t.file("f", "file");
    auto r = t.run("x a f b");
    EXPECT_EQ(r.err, failure("x", ERROR_ALREADY_EXISTS) + failure("f", ERROR_ALREADY_EXISTS));
    EXPECT_EQ(r.status, 1u);
    EXPECT_TRUE(t.is_dir("a") && t.is_dir("b"));
    // -p accepts a directory but not a file standing there.
    r = t.run("-p x f");
    EXPECT_EQ(r.err, failure("f", ERROR_ALREADY_EXISTS));
    EXPECT_EQ(r.status, 1u);
}

TEST(Mkdir, ParentIsAFile)
{
    Mkdir t;
    t.file("f", "keep");
    auto r = t.run("f/x");
    EXPECT_EQ(r.err, failure("f/x", ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(r.status, 1u);
    r = t.run("-p f/y/z");
    EXPECT_EQ(r.err, failure("f/y/z", ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(harness::read_file(t.path("f")), "keep");
}

// A name the system cannot take gets the system's text; nothing is made.
TEST(Mkdir, NameTooLongForTheSystem)
{
    Mkdir t;
    std::string name(300, 'n');
    for (const char *opts : {"", "-p "}) {
        auto r = t.run(opts + name + " ok");
        EXPECT_EQ(r.status, 1u) << opts;
        EXPECT_EQ(r.err.rfind("mkdir: directory \"" + name + "\": ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("\r\n"), r.err.size() - 2) << r.err;
    }
    EXPECT_TRUE(t.is_dir("ok"));
}

} // namespace

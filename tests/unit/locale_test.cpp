#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "runtime/base/ctype.h"
#include "runtime/base/heap.h"
#include "runtime/msg/locale.h"
#include "runtime/base/process.h"
#include "test_env.h"

namespace norv {
namespace {

const int every_category[] = {LC_CTYPE, LC_COLLATE, LC_TIME, LC_NUMERIC,
                              LC_MONETARY, LC_MESSAGES, LC_ALL};

// Allocations left before the test allocator starts failing (-1: never).
int allocations_left = -1;

void *test_allocator(size_t n)
{
    if (allocations_left == 0)
        return nullptr;
    if (allocations_left > 0)
        --allocations_left;
    return malloc(n);
}

// Each test runs with an environment of its own and starts from "POSIX" in
// every category.
class Locale : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_STREQ(setlocale(LC_ALL, "POSIX"), "POSIX");
        saved_allocator = set_locale_allocator(test_allocator);
        allocations_left = -1;
    }
    void TearDown() override
    {
        allocations_left = -1;
        set_locale_allocator(saved_allocator);
        setlocale(LC_ALL, "POSIX");
    }

    void set_env(std::initializer_list<const char *> entries)
    {
        env.set(std::vector<std::string>(entries.begin(), entries.end()));
    }

    // The current name of every category, LC_ALL last.
    std::vector<std::string> names()
    {
        std::vector<std::string> v;
        for (int c : every_category)
            v.push_back(setlocale(c, nullptr));
        return v;
    }

    using Names = std::vector<std::string>;

private:
    TestEnvironment env;
    LocaleAllocator saved_allocator = nullptr;
};

TEST_F(Locale, NoVariablesMeansPosixEverywhere)
{
    EXPECT_STREQ(setlocale(LC_ALL, ""), "POSIX");
    EXPECT_EQ(names(), Names(7, "POSIX"));
    for (int c : every_category)
        EXPECT_STREQ(setlocale(c, ""), "POSIX");
}

TEST_F(Locale, CategoryVariablesOverrideLang)
{
    set_env({"LANG=de", "LC_TIME=fr"});
    EXPECT_STREQ(setlocale(LC_ALL, ""), "de");
    EXPECT_EQ(names(), Names({"de", "de", "fr", "de", "de", "de", "de"}));
}

TEST_F(Locale, CategoryVariableAloneLeavesTheOthersPosix)
{
    set_env({"LC_MESSAGES=it", "LC_CTYPE=en"});
    EXPECT_STREQ(setlocale(LC_ALL, ""), "en");  // LC_ALL follows LC_CTYPE
    EXPECT_EQ(names(), Names({"en", "POSIX", "POSIX", "POSIX", "POSIX", "it", "en"}));
}

TEST_F(Locale, LcAllOverridesEverything)
{
    set_env({"LANG=de", "LC_TIME=fr", "LC_ALL=sv"});
    EXPECT_STREQ(setlocale(LC_ALL, ""), "sv");
    EXPECT_EQ(names(), Names(7, "sv"));
    EXPECT_STREQ(setlocale(LC_NUMERIC, ""), "sv");
}

TEST_F(Locale, EmptyLcAllCountsForOneCategoryOnly)
{
    set_env({"LANG=de", "LC_TIME=fr", "LC_ALL="});
    EXPECT_STREQ(setlocale(LC_ALL, ""), "de");
    EXPECT_EQ(names(), Names({"de", "de", "fr", "de", "de", "de", "de"}));
    // For a single category a set variable counts even when empty.
    EXPECT_STREQ(setlocale(LC_TIME, ""), "");
    EXPECT_STREQ(setlocale(LC_TIME, nullptr), "");
    EXPECT_STREQ(setlocale(LC_COLLATE, nullptr), "de");
}

TEST_F(Locale, SingleCategoryFromTheEnvironment)
{
    set_env({"LANG=de", "LC_MESSAGES="});
    EXPECT_STREQ(setlocale(LC_MESSAGES, ""), "");
    EXPECT_STREQ(setlocale(LC_TIME, ""), "de");
    set_env({"LC_TIME=fr"});
    EXPECT_STREQ(setlocale(LC_TIME, ""), "fr");
    EXPECT_STREQ(setlocale(LC_MONETARY, ""), "POSIX");
    // Variable names are taken as they are spelled.
    set_env({"lang=de", "Lc_Time=fr"});
    EXPECT_STREQ(setlocale(LC_TIME, ""), "POSIX");
}

TEST_F(Locale, ExplicitNames)
{
    EXPECT_STREQ(setlocale(LC_MESSAGES, "C"), "C");
    EXPECT_EQ(names(), Names({"POSIX", "POSIX", "POSIX", "POSIX", "POSIX", "C", "POSIX"}));
    // Any name is accepted; the character data stays the built-in one.
    EXPECT_STREQ(setlocale(LC_CTYPE, "tr_TR.857"), "tr_TR.857");
    EXPECT_EQ(toupper('i'), 'I');
    EXPECT_EQ(toupper(135), 128);
    EXPECT_TRUE(isalpha(165));
    EXPECT_STREQ(setlocale(LC_ALL, "fi"), "fi");
    EXPECT_EQ(names(), Names(7, "fi"));
    // The environment plays no part in an explicit name.
    set_env({"LC_ALL=sv"});
    EXPECT_STREQ(setlocale(LC_TIME, "de"), "de");
}

TEST_F(Locale, UnknownCategories)
{
    for (int c : {7, -1, 100, INT32_MIN}) {
        EXPECT_EQ(setlocale(c, nullptr), nullptr) << c;
        EXPECT_EQ(setlocale(c, ""), nullptr) << c;
        EXPECT_EQ(setlocale(c, "de"), nullptr) << c;
        EXPECT_EQ(locale_state(c), 0);
        locale_mark(c, LOCALE_EXPRESSIONS);  // ignored
    }
    EXPECT_EQ(names(), Names(7, "POSIX"));
}

TEST_F(Locale, QueryReturnsTheRecordsOwnString)
{
    const char *de = setlocale(LC_TIME, "de");
    EXPECT_EQ(setlocale(LC_TIME, nullptr), de);
    // Selecting the same name again keeps the same string.
    EXPECT_EQ(setlocale(LC_TIME, "de"), de);
    // The record keeps its own copy, not the caller's text.
    char name[] = "nl";
    EXPECT_STREQ(setlocale(LC_TIME, name), "nl");
    name[0] = 'x';
    EXPECT_STREQ(setlocale(LC_TIME, nullptr), "nl");
    // Re-selecting a category's own current name is harmless.
    EXPECT_STREQ(setlocale(LC_TIME, setlocale(LC_TIME, nullptr)), "nl");
    EXPECT_STREQ(setlocale(LC_ALL, setlocale(LC_TIME, nullptr)), "nl");
    EXPECT_EQ(names(), Names(7, "nl"));
}

TEST_F(Locale, ChangingTheMessageLocaleClearsTheExpressionMark)
{
    setlocale(LC_MESSAGES, "de");
    EXPECT_EQ(locale_state(LC_MESSAGES), LOCALE_CHANGED);
    locale_mark(LC_MESSAGES, LOCALE_EXPRESSIONS);
    EXPECT_EQ(locale_state(LC_MESSAGES), LOCALE_CHANGED | LOCALE_EXPRESSIONS);
    // The same name again is no change.
    setlocale(LC_MESSAGES, "de");
    set_env({"LANG=de"});
    setlocale(LC_ALL, "");
    EXPECT_EQ(locale_state(LC_MESSAGES), LOCALE_CHANGED | LOCALE_EXPRESSIONS);
    // A new name replaces the whole byte.
    setlocale(LC_MESSAGES, "fr");
    EXPECT_EQ(locale_state(LC_MESSAGES), LOCALE_CHANGED);
}

TEST_F(Locale, OutOfMemoryOnAnExplicitName)
{
    allocations_left = 0;
    EXPECT_EQ(setlocale(LC_TIME, "de"), nullptr);  // the name check fails
    EXPECT_EQ(setlocale(LC_ALL, "de"), nullptr);
    // "POSIX" needs no check, and no copy when it is already selected.
    EXPECT_STREQ(setlocale(LC_TIME, "POSIX"), "POSIX");
    EXPECT_EQ(names(), Names(7, "POSIX"));

    allocations_left = 1;  // the check passes, the copy fails
    EXPECT_EQ(setlocale(LC_TIME, "de"), nullptr);
    EXPECT_STREQ(setlocale(LC_TIME, nullptr), "POSIX");

    // LC_ALL stops at the first category it cannot set; the earlier stay set.
    allocations_left = 3;  // check, LC_CTYPE, LC_COLLATE
    EXPECT_EQ(setlocale(LC_ALL, "de"), nullptr);
    EXPECT_EQ(names(), Names({"de", "de", "POSIX", "POSIX", "POSIX", "POSIX", "POSIX"}));
}

TEST_F(Locale, OutOfMemoryWithTheEnvironment)
{
    set_env({"LANG=de", "LC_TIME=fr"});
    // Names that fail the check fall back to POSIX, which is already there.
    allocations_left = 0;
    EXPECT_STREQ(setlocale(LC_TIME, ""), "POSIX");
    EXPECT_STREQ(setlocale(LC_ALL, ""), "POSIX");
    EXPECT_EQ(names(), Names(7, "POSIX"));

    // Per-category failures under LC_ALL are silent; LC_ALL's own is not.
    allocations_left = -1;
    setlocale(LC_ALL, "it");
    allocations_left = 2;  // the LANG check and LC_CTYPE's copy
    EXPECT_EQ(setlocale(LC_ALL, ""), nullptr);
    EXPECT_EQ(names(), Names({"de", "it", "it", "it", "it", "it", "it"}));

    // One category whose name cannot be copied keeps its old name.
    allocations_left = -1;
    set_env({"LANG=de", "LC_ALL=sv"});
    setlocale(LC_TIME, "POSIX");
    allocations_left = 1;  // the check of "sv" only
    EXPECT_EQ(setlocale(LC_TIME, ""), nullptr);
    EXPECT_STREQ(setlocale(LC_TIME, nullptr), "POSIX");
}

} // namespace
} // namespace norv

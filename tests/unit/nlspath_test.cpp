#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "runtime/msg/nlspath.h"

namespace norv {
namespace {

std::string expand(const char *candidate, const char *locale, const char *name = "norv")
{
    char out[NLSPATH_MAX];
    if (!nlspath_expand(candidate, ::strlen(candidate), name, locale, out))
        return "<too long>";
    return out;
}

struct Case {
    const char *candidate;
    const char *locale;
    const char *expected;
};

// candidate, locale text, expansion
const Case cases[] = {
    {"/etc/nls/locale/%L/%N.cat", "fr_FR.850", "/etc/nls/locale/fr_FR.850/norv.cat"},
    {"%l|%t|%c|%m", "fr_FR.850@euro", "fr|FR|850@euro|euro"},
    {"%l|%t|%c|%m", "de", "de|||"},
    {"%l|%t|%c", "de.437", "de||437"},          // no "_": the language ends at "."
    {"%l|%t", "en_US", "en|US"},
    {"%t", "a.b_c.d", "c"},                      // the territory follows the first "_"
    {"%l", "a.b_c", "a.b"},                      // a "_" wins over an earlier "."
    {"%m", "x@", ""},
    {"100%%", "C", "100%"},
    {"%x%N", "C", "%xnorv"},                     // unknown sequences stay as written
    {"end%", "C", "end%"},                       // a lone "%" at the end
    {"%N%N", "C", "norvnorv"},
    {"", "fr", "norv"},                          // the empty candidate is the name
    {"%L", "", ""},
};

TEST(NlspathExpand, SequencesFromTable)
{
    for (const Case &c : cases)
        EXPECT_EQ(expand(c.candidate, c.locale), c.expected)
            << c.candidate << " with " << c.locale;
}

TEST(NlspathExpand, LimitIsTwoHundredSixtyBytesWithTheTerminator)
{
    std::string fits(NLSPATH_MAX - 1, 'a');
    std::string full(NLSPATH_MAX, 'a');
    EXPECT_EQ(expand(fits.c_str(), "C"), fits);
    EXPECT_EQ(expand(full.c_str(), "C"), "<too long>");
    // The limit holds for replaced text too, and the buffer is never
    // written past its end.
    std::string locale(200, 'L');
    char out[NLSPATH_MAX + 8];
    ::memset(out, 0x5A, sizeof out);
    EXPECT_FALSE(nlspath_expand("%L%L", 4, "n", locale.c_str(), out));
    for (size_t i = NLSPATH_MAX; i < sizeof out; ++i)
        EXPECT_EQ(out[i], 0x5A) << i;
    std::string name(NLSPATH_MAX, 'n');
    EXPECT_FALSE(nlspath_expand("", 0, name.c_str(), "C", out));
}

// Records every candidate asked about and accepts the one given.
struct Probe {
    std::vector<std::string> asked;
    std::string accept;
    static bool exists(const char *path, void *context)
    {
        Probe *p = static_cast<Probe *>(context);
        p->asked.push_back(path);
        return p->accept == path;
    }
};

TEST(NlspathSearch, EmptyFirstCandidateTriesTheBareNameFirst)
{
    Probe probe;
    probe.accept = "C:/cat/fr/norv.cat";
    char out[NLSPATH_MAX];
    ASSERT_TRUE(nlspath_search(";C:/cat/%l/%N.cat", "norv", "fr_FR.850", Probe::exists,
                               &probe, out));
    EXPECT_EQ(std::string(out), "C:/cat/fr/norv.cat");
    EXPECT_EQ(probe.asked, (std::vector<std::string>{"norv", "C:/cat/fr/norv.cat"}));
}

TEST(NlspathSearch, StopsAtFirstAcceptedAndFailsWhenNoneIs)
{
    char out[NLSPATH_MAX];
    Probe first;
    first.accept = "a/norv";
    EXPECT_TRUE(nlspath_search("a/%N;b/%N", "norv", "C", Probe::exists, &first, out));
    EXPECT_EQ(first.asked.size(), 1u);

    Probe none;
    EXPECT_FALSE(nlspath_search("a/%N;b/%N;", "norv", "C", Probe::exists, &none, out));
    // The trailing ";" adds an empty candidate: the bare name.
    EXPECT_EQ(none.asked, (std::vector<std::string>{"a/norv", "b/norv", "norv"}));
}

TEST(NlspathSearch, NullLocaleOrTooLongCandidateEndsTheSearch)
{
    char out[NLSPATH_MAX];
    Probe probe;
    probe.accept = "b";
    EXPECT_FALSE(nlspath_search("b", "norv", nullptr, Probe::exists, &probe, out));
    EXPECT_TRUE(probe.asked.empty());

    std::string templ = std::string(300, 'x') + ";b";
    EXPECT_FALSE(nlspath_search(templ.c_str(), "norv", "C", Probe::exists, &probe, out));
    EXPECT_TRUE(probe.asked.empty());
}

} // namespace
} // namespace norv

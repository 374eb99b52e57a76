#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "runtime/start/getopt.h"

namespace norv {
namespace {

// An argument vector with the program name in front and a NULL at the end.
struct Args {
    std::vector<std::string> text;
    std::vector<char *> ptr;

    Args(std::initializer_list<const char *> args)
    {
        text.push_back("prog");
        text.insert(text.end(), args.begin(), args.end());
        for (std::string &s : text)
            ptr.push_back(s.data());
        ptr.push_back(nullptr);
    }
    int argc() const { return (int)text.size(); }
    char *const *argv() const { return ptr.data(); }
};

// One parser step as text: the result ("end@<optind>" for -1), "=<optarg>"
// when there is one, "(+)" when optplus is set, "!<number><prefix><option>"
// for a message.
std::string step_text(int r, const GetoptState &st, const GetoptMessage &m)
{
    std::string s;
    if (r == -1)
        return s.append("end@").append(std::to_string(st.optind));
    s.push_back((char)r);
    if (st.optarg)
        s.append("=").append(st.optarg);
    if (st.optplus)
        s.append("(+)");
    if (m.number) {
        s.append("!").append(std::to_string(m.number));
        if (m.prefix) {
            s.push_back((char)m.prefix);
            s.push_back((char)m.option);
        }
    }
    return s;
}

// Parses to the end of the options; the steps separated by spaces.
std::string trace(const char *optstring, const Args &args, int opterr = 1)
{
    GetoptState st;
    st.opterr = opterr;
    std::string out;
    for (int i = 0; i < 30; ++i) {
        GetoptMessage m;
        int r = getopt_parse(st, args.argc(), args.argv(), optstring, m);
        if (!out.empty())
            out.push_back(' ');
        out.append(step_text(r, st, m));
        if (r == -1)
            break;
    }
    return out;
}

struct Case {
    const char *optstring;
    Args args;
    const char *expected;
};

const Case cases[] = {
    // Letters, grouped letters and arguments, attached or separate.
    {"m:p", {"-pm", "755", "dir"}, "p m=755 end@3"},
    {"m:p", {"-m755", "-p", "dir"}, "m=755 p end@3"},
    {"m:p", {"-m", "-p"}, "m=-p end@3"},
    {"ab", {"-a", "-b", "-ab", "x", "-a"}, "a b a b end@4"},
    // A missing argument: message and '?', or ':' silently.
    {"m:p", {"-p", "-m"}, "p ?!614-m end@3"},
    {"m:p", {"-pm"}, "p ?!614-m end@2"},
    {":m:p", {"-p", "-m"}, "p : end@3"},
    // Unknown letters: message, '?', and parsing goes on.
    {"ab", {"-x", "-a"}, "?!613-x a end@3"},
    {"ab", {"-axb"}, "a ?!613-x b end@2"},
    {":ab", {"-x", "-b"}, "? b end@3"},
    {"a:", {"-:"}, "?!613-: end@2"},
    {"a;", {"-;"}, "?!613-; end@2"},
    {"+a", {"-+"}, "?!613-+ end@2"},
    {"ab", {"-a-"}, "a ?!613-- end@2"},
    // The end of the options.
    {"ab", {"--", "-a"}, "end@2"},
    {"ab", {"-a", "--"}, "a end@3"},
    {"ab", {"-a", "-", "-b"}, "a end@2"},
    {"ab-", {"-a", "-", "-b"}, "a - b end@4"},
    {"ab", {"file", "-a"}, "end@1"},
    {"ab", {"", "-a"}, "end@1"},
    {"ab", {}, "end@1"},
    {"ab", {"---"}, "?!613-- ?!613-- end@2"},
    // "+" options.
    {"+ab", {"+a", "-a", "+ba", "+", "-b"}, "a(+) a b(+) a(+) end@4"},
    {":+ab", {"+a", "+x"}, "a(+) ?(+) end@3"},
    {"+ab", {"+x"}, "?(+)!613+x end@2"},
    {"+m:", {"+m"}, "?(+)!614+m end@2"},
    {"+m:", {"+mode", "+m", "x"}, "m=ode(+) m=x(+) end@4"},
    {"ab", {"+a"}, "end@1"},
    // The plus-value pseudo-option.
    {"a+", {"+5", "-a", "+", "7", "x"}, "+=5 a +=7 end@5"},
    {"a+", {"+"}, "?!5078 end@2"},
    {":a+", {"+"}, ": end@2"},
    {"++a", {"+x", "-a"}, "+=x a end@3"},
    {"+a+", {"+a"}, "+=a end@2"},
    // Optional arguments must be attached.
    {"a;", {"-afoo", "-a", "foo"}, "a=foo a end@3"},
    {"a;b", {"-ab", "-ba"}, "a=b b a end@3"},
};

TEST(GetoptParse, Table)
{
    for (const Case &c : cases) {
        std::string args;
        for (size_t i = 1; i < c.args.text.size(); ++i)
            args += " '" + c.args.text[i] + "'";
        SCOPED_TRACE(std::string(c.optstring) + ":" + args);
        EXPECT_EQ(trace(c.optstring, c.args), c.expected);
    }
}

TEST(GetoptParse, OpterrZeroSilencesEveryMessage)
{
    EXPECT_EQ(trace("m:p", {"-x", "-m"}, 0), "? ? end@3");
    EXPECT_EQ(trace("a+", {"+"}, 0), "? end@2");
}

TEST(GetoptParse, ArgumentsPointIntoArgv)
{
    Args a{"-m755", "-m", "644"};
    GetoptState st;
    GetoptMessage m;
    ASSERT_EQ(getopt_parse(st, a.argc(), a.argv(), "m:", m), 'm');
    EXPECT_EQ(st.optarg, a.argv()[1] + 2);
    ASSERT_EQ(getopt_parse(st, a.argc(), a.argv(), "m:", m), 'm');
    EXPECT_EQ(st.optarg, a.argv()[3]);
}

TEST(GetoptParse, RestartAndOddIndexes)
{
    Args a{"-ab", "-c"};
    GetoptState st;
    GetoptMessage m;
    ASSERT_EQ(getopt_parse(st, a.argc(), a.argv(), "abc", m), 'a');
    // optind 0 restarts at argv[1], from the element's start.
    st.optind = 0;
    EXPECT_EQ(getopt_parse(st, a.argc(), a.argv(), "abc", m), 'a');
    EXPECT_EQ(st.optind, 1);
    // Moved to a shorter element in the middle of "-ab": it is read from its
    // start instead of past its end.
    st.optind = 2;
    EXPECT_EQ(getopt_parse(st, a.argc(), a.argv(), "abc", m), 'c');
    EXPECT_EQ(st.optind, 3);

    st = GetoptState{};
    st.optind = 7;
    EXPECT_EQ(getopt_parse(st, a.argc(), a.argv(), "abc", m), -1);
    EXPECT_EQ(st.optind, 7);
    st.optind = -3;
    EXPECT_EQ(getopt_parse(st, a.argc(), a.argv(), "abc", m), -1);

    // A NULL element within argc ends the options.
    char *short_argv[] = {a.ptr[0], nullptr};
    st = GetoptState{};
    EXPECT_EQ(getopt_parse(st, 3, short_argv, "abc", m), -1);
    EXPECT_EQ(st.optind, 1);
}

TEST(GetoptParse, TwoParsesDoNotShareState)
{
    Args a{"-ab"}, b{"-cd"};
    GetoptState s1, s2;
    GetoptMessage m;
    EXPECT_EQ(getopt_parse(s1, a.argc(), a.argv(), "abcd", m), 'a');
    EXPECT_EQ(getopt_parse(s2, b.argc(), b.argv(), "abcd", m), 'c');
    EXPECT_EQ(getopt_parse(s1, a.argc(), a.argv(), "abcd", m), 'b');
    EXPECT_EQ(getopt_parse(s2, b.argc(), b.argv(), "abcd", m), 'd');
    EXPECT_EQ(getopt_parse(s1, a.argc(), a.argv(), "abcd", m), -1);
}

// The public variables around the parser.
TEST(Getopt, PublicVariables)
{
    Args a{"-ab", "-c", "x", "op"};
    optind = 0;
    opterr = 0;
    EXPECT_EQ(getopt(a.argc(), a.argv(), "ac:b"), 'a');
    EXPECT_EQ(optind, 1);
    EXPECT_EQ(optarg, nullptr);
    EXPECT_EQ(getopt(a.argc(), a.argv(), "ac:b"), 'b');
    EXPECT_EQ(optind, 2);
    EXPECT_EQ(getopt(a.argc(), a.argv(), "ac:b"), 'c');
    EXPECT_STREQ(optarg, "x");
    EXPECT_EQ(optind, 4);
    EXPECT_EQ(getopt(a.argc(), a.argv(), "ac:b"), -1);
    EXPECT_EQ(optind, 4);

    // A second parse after a restart; opterr 0 keeps it quiet.
    Args b{"+z", "-y"};
    optind = 0;
    EXPECT_EQ(getopt(b.argc(), b.argv(), "+y"), '?');
    EXPECT_EQ(optopt, 'z');
    EXPECT_EQ(optplus, 1);
    EXPECT_EQ(getopt(b.argc(), b.argv(), "+y"), 'y');
    EXPECT_EQ(optplus, 0);
    EXPECT_EQ(getopt(b.argc(), b.argv(), "+y"), -1);
    EXPECT_EQ(optind, 3);

    optind = 1;
    opterr = 1;
    optopt = 0;
    optarg = nullptr;
    optplus = 0;
}

} // namespace
} // namespace norv

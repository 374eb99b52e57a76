// getopt's messages as a program prints them: on standard error, through the
// message catalog, naming the program by argv[0] as it was invoked.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "harness.h"

namespace {

// The environment without locale or catalog settings of its own.
std::vector<std::string> plain_env()
{
    std::vector<std::string> env;
    for (const std::string &e : harness::inherited_env()) {
        std::string name = e.substr(0, e.find('='));
        for (char &c : name)
            c = (char)toupper((unsigned char)c);
        if (name != "LANG" && name != "NLSPATH" && name != "ROOTDIR" && name.rfind("LC_", 0) != 0)
            env.push_back(e);
    }
    return env;
}

harness::Result run_probe(const std::string &opts, const std::string &command_line,
                          bool opterr = true, std::vector<std::string> extra_env = {})
{
    harness::Run how;
    how.command_line = command_line;
    std::vector<std::string> env = plain_env();
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    env.push_back("GETOPT_OPTS=" + opts);
    if (!opterr)
        env.push_back("GETOPT_OPTERR=0");
    how.env = env;
    return harness::run(harness::program("getopt_probe"), how);
}

TEST(GetoptMessages, UnknownOptionAndMissingArgument)
{
    auto r = run_probe("m:p", "mkdir -x -p -m");
    EXPECT_EQ(r.err, "mkdir: Unknown option -x\r\nmkdir: Option -m argument missing\r\n");
    EXPECT_EQ(r.out, "? p ? end@4\r\n");
    EXPECT_EQ(r.status, 0u);
}

TEST(GetoptMessages, ProgramNamedAsInvoked)
{
    auto r = run_probe("a", "C:\\tools\\CP.EXE -q");
    EXPECT_EQ(r.err, "C:\\tools\\CP.EXE: Unknown option -q\r\n");
}

// The parse and the messages it chooses are the unit tests' (getopt_test);
// here only what the printer adds: the text of each message kind on
// standard error, and none when opterr is 0.
TEST(GetoptMessages, PlusArgumentMissing)
{
    auto r = run_probe("a+", "prog -a +");
    EXPECT_EQ(r.err, "prog: Option + argument missing\r\n");
    EXPECT_EQ(r.out, "a ? end@3\r\n");
}

TEST(GetoptMessages, OpterrZeroPrintsNothing)
{
    auto r = run_probe("m:p", "mkdir -x -m", false);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "? ? end@3\r\n");
}

// A French catalog for the messages locale only: the locale name that
// setlocale resolves for LC_MESSAGES decides which catalog getopt's
// messages come from.
TEST(GetoptMessages, TranslatedThroughTheMessagesLocale)
{
    std::string root = harness::scratch_dir();
    std::string d = root;
    for (const char *part : {"\\etc", "\\nls", "\\locale", "\\fr_FR"}) {
        d += part;
        CreateDirectoryA(d.c_str(), nullptr);
    }
    support::write_file(root + "\\msgs.src",
                        "$set 1\n"
                        "613 %s: option inconnue %c%c\\n\n"
                        "614 %s: argument manquant pour l'option %c%c\\n\n"
                        "5078 %s: argument manquant pour l'option +\\n\n");
    harness::Run gencat;
    gencat.command_line = "gencat " + d + "\\norv.cat " + root + "\\msgs.src";
    harness::Result g = harness::run(harness::program("gencat"), gencat);
    ASSERT_EQ(g.status, 0u) << g.err;

    std::vector<std::string> env = {"ROOTDIR=" + root, "LANG=de_DE", "LC_MESSAGES=fr_FR"};
    auto r = run_probe("m:+", "mkdir -x -m", true, env);
    EXPECT_EQ(r.err, "mkdir: option inconnue -x\r\nmkdir: argument manquant pour l'option -m\r\n");
    r = run_probe("m:+", "mkdir +", true, env);
    EXPECT_EQ(r.err, "mkdir: argument manquant pour l'option +\r\n");

    // An empty LC_ALL is passed over; a set one decides for every category.
    env.push_back("LC_ALL=");
    r = run_probe("m:+", "mkdir -x", true, env);
    EXPECT_EQ(r.err, "mkdir: option inconnue -x\r\n");
    env.back() = "LC_ALL=de_DE";
    r = run_probe("m:+", "mkdir -x", true, env);
    EXPECT_EQ(r.err, "mkdir: Unknown option -x\r\n");
    // LANG alone names a locale without a catalog: the default texts.
    r = run_probe("m:+", "mkdir -x", true, {"ROOTDIR=" + root, "LANG=de_DE"});
    EXPECT_EQ(r.err, "mkdir: Unknown option -x\r\n");
}

} // namespace

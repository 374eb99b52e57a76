// The message source of the C locale (messages/C.msg) against the code:
// every message the code uses appears there with the same number and the
// same default text, and the source holds no message the code has dropped.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "gencat_lib.h"
#include "support/files.h"

namespace {

const std::string TOP = NORV_SOURCE_DIR;

// The .cpp and .h files under `dir`, at any depth.
void list_sources(const std::string &dir, std::vector<std::string> &out)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "/*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            list_sources(dir + "/" + name, out);
        else if (std::regex_search(name, std::regex(R"(\.(cpp|h)$)")))
            out.push_back(dir + "/" + name);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
}

// A C string literal's text with its escapes resolved (the sources use
// \n, \" and \\ in messages).
std::string unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
        out += s[i] != '\\' || i + 1 == s.size() ? s[i] : s[++i] == 'n' ? '\n' : s[i];
    return out;
}

struct Use {
    int number;
    std::string text;
    std::string file;
};

const std::string LITERAL = R"re("((?:[^"\\]|\\.)*)")re";

// The messages one source file uses: message strings ("204##EOF on %s\n"),
// and lookups by number of a literal or of a text named in the same file.
std::vector<Use> uses_in(const std::string &file)
{
    std::string src = support::read_file(file);
    std::vector<Use> uses;
    auto add = [&](const std::string &number, const std::string &literal) {
        uses.push_back({std::stoi(number), unescape(literal), file});
    };
    auto named = [&](const std::string &name) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(src, m, std::regex(name + R"re((?:\[\])?\s*=\s*)re" + LITERAL)))
            << name << " in " << file;
        return m.size() > 1 ? m[1].str() : std::string();
    };
    const std::regex message_string(R"re("(\d+)##((?:[^"\\]|\\.)*)")re");
    const std::regex lookup(R"re((?:msg_lookup|set_message)\(\s*(?:\w+,\s*)?(\d+),\s*)re"
                            R"re((?:"((?:[^"\\]|\\.)*)"|(\w+)))re");
    for (std::sregex_iterator i(src.begin(), src.end(), message_string), e; i != e; ++i)
        add((*i)[1], (*i)[2]);
    for (std::sregex_iterator i(src.begin(), src.end(), lookup), e; i != e; ++i)
        add((*i)[1], (*i)[2].matched ? (*i)[2].str() : named((*i)[3]));
    return uses;
}

TEST(MessageSource, EveryMessageOfTheCodeIsThereWithItsText)
{
    gencat::Sets sets;
    gencat::SourceError fault;
    ASSERT_TRUE(gencat::parse_source(support::read_file(TOP + "/messages/C.msg"), sets, fault))
        << "line " << fault.line << ": " << fault.message;
    const gencat::Messages &defaults = sets[1];

    std::vector<std::string> files;
    for (const char *dir : {"/runtime", "/cmd", "/tools", "/copyengine"})
        list_sources(TOP + dir, files);
    ASSERT_GT(files.size(), 20u);
    std::map<int, int> used;
    for (const std::string &file : files) {
        for (const Use &u : uses_in(file)) {
            ++used[u.number];
            // Message 0 doubles as the format of unknown error numbers;
            // the source keeps its first use, "illegal seek".
            if (u.number == 0 && u.text == "Unknown error #%x")
                continue;
            auto d = defaults.find(u.number);
            if (d == defaults.end())
                ADD_FAILURE() << u.file << ": message " << u.number << " is not in C.msg";
            else
                EXPECT_EQ(d->second, u.text) << u.file << ": message " << u.number;
        }
    }
    EXPECT_GE(used.size(), 18u);
    for (const auto &[number, text] : defaults)
        EXPECT_TRUE(used.count(number)) << "C.msg: message " << number << " is not used: " << text;
}

} // namespace

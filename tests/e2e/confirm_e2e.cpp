// Answers read from a pipe, as cp -i and mv -i will read them: the answer
// table, CR LF and lone CR, Ctrl-Z, a line longer than the answer buffer
// and the end of input. The same answers typed on a console are checked
// by tests/shell/console_confirm.sh.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

harness::Result ask(int questions, const std::string &input)
{
    harness::Run how;
    how.command_line = "confirm_probe " + std::to_string(questions);
    how.stdin_data = input;
    return harness::run(harness::program("confirm_probe"), how);
}

std::string prompts(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "question " + std::to_string(i) + "? ";
    return s;
}

TEST(ConfirmPipe, AnswersTable)
{
    auto r = ask(12, "y\r\nY\r\nyes\r\nyellow\r\nn\r\nNo\r\nnope\r\n\r\n y\r\nx\r\nja\r\n");
    EXPECT_EQ(r.out,
              "1 y\\n\r\n1 Y\\n\r\n1 yes\\n\r\n1 yellow\\n\r\n"
              "0 n\\n\r\n0 No\\n\r\n0 nope\\n\r\n"
              "-1 \\n\r\n-1  y\\n\r\n-1 x\\n\r\n-1 ja\\n\r\n"
              "-1 EOF\r\n");
    EXPECT_EQ(r.err, prompts(12));
    EXPECT_EQ(r.status, 0u);
}

TEST(ConfirmPipe, LineEndsCtrlZAndLongLines)
{
    std::string longline(300, 'x');
    auto r = ask(6, "\x1ay\r\na\rb\r\n" + longline + "\r\nn\ny");
    EXPECT_EQ(r.out,
              "1 y\\n\r\n-1 a\\rb\\n\r\n-1 " + longline.substr(0, 254) + "\r\n-1 "
                  + longline.substr(254) + "\\n\r\n0 n\\n\r\n1 y\r\n");
    EXPECT_EQ(r.err, prompts(6));
}

} // namespace

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "runtime/match/confirm.h"
#include "runtime/base/heap.h"
#include "runtime/msg/locale.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {
namespace {

// ---- the reading side over a simulated device ------------------------------

// Each read takes what is left of the next piece ("<error>" fails once);
// no pieces left is the end of input.
struct Input {
    std::vector<std::string> pieces;
    size_t next = 0;
    std::string shown_before_read;  // what output had left when a read began
};
Input *input;
std::string written;

int device_read(int, void *buffer, unsigned count)
{
    input->shown_before_read = written;
    if (input->next == input->pieces.size())
        return 0;
    std::string &piece = input->pieces[input->next];
    if (piece == "<error>") {
        ++input->next;
        return -1;
    }
    size_t n = std::min<size_t>(count, piece.size());
    std::memcpy(buffer, piece.data(), n);
    piece.erase(0, n);
    if (piece.empty())
        ++input->next;
    return int(n);
}

int device_write(int, const void *buffer, unsigned count)
{
    written.append(static_cast<const char *>(buffer), count);
    return int(count);
}

class Reading : public testing::Test {
protected:
    Input in;
    FILE stream{};
    char buffer[1024];
    StreamReader previous_reader = nullptr;
    StreamWriter previous_writer = nullptr;

    void SetUp() override
    {
        input = &in;
        written.clear();
        previous_reader = set_stream_reader(device_read);
        previous_writer = set_stream_writer(device_write);
    }
    void TearDown() override
    {
        set_stream_reader(previous_reader);
        set_stream_writer(previous_writer);
    }
    // A stream record of our own, not in the table; size 0 is unbuffered.
    FILE *open(std::vector<std::string> pieces, size_t size = 1024, bool text = true)
    {
        in.pieces = std::move(pieces);
        in.next = 0;
        stream = FILE{};
        stream.fd = 99;
        stream.flags = IO_OPEN | (text ? IO_TEXT : 0);
        stream.ungot = stream.held = -1;
        EXPECT_EQ(setvbuf(&stream, size ? buffer : nullptr, size ? _IOFBF : _IONBF, size), 0);
        return &stream;
    }
};

struct ReadCase {
    bool text;
    size_t buffer;
    std::vector<std::string> pieces;
    std::vector<std::string> lines;  // what fgets(.., 255, ..) returns in turn
};

// Columns: text mode, buffer size (0 unbuffered), the device's pieces, the
// lines read until fgets gives NULL. The answers of a prompt, CR LF, Ctrl-Z
// and the long line are shown end to end (confirm_e2e.cpp); these are the
// cases at the edges of reads and buffers.
const ReadCase read_cases[] = {
    {true, 1024, {"a\x1a\x1a", "b\n"}, {"ab\n"}},
    {true, 1024, {"ab\r", "\ncd\r\n"}, {"ab\n", "cd\n"}},
    {true, 1024, {"a\r"}, {"a\r"}},
    {true, 1024, {"a\r\rb\r\n"}, {"a\r\rb\n"}},
    {true, 1024, {"a\r\x1a\nb"}, {"a\n", "b"}},
    {true, 4, {"abcdefgh\r\nxy"}, {"abcdefgh\n", "xy"}},
    {true, 8, {"123456\r", "\r\n"}, {"123456\r\n"}},
    {true, 1024, {"ab", "<error>", "cd\n"}, {"ab", "cd\n"}},
    {true, 0, {"y\r\n\x1an\n"}, {"y\n", "n\n"}},
    {false, 1024, {"a\r\n\x1a\n"}, {"a\r\n", "\x1a\n"}},
};

TEST_F(Reading, LinesTable)
{
    for (const ReadCase &c : read_cases) {
        FILE *fp = open(c.pieces, c.buffer, c.text);
        std::vector<std::string> got;
        char line[256];
        std::memset(line, '#', sizeof line);
        while (fgets(line, 255, fp)) {
            got.push_back(line);
            EXPECT_EQ(line[255], '#') << "fgets stays within its size";
        }
        EXPECT_EQ(got, c.lines) << "first piece: " << (c.pieces.empty() ? "" : c.pieces[0]);
    }
}

TEST_F(Reading, EndAndErrorFlags)
{
    char line[16];
    FILE *fp = open({});
    EXPECT_EQ(fgets(line, 16, fp), nullptr);
    EXPECT_EQ(fp->flags & (IO_EOF | IO_ERR), IO_EOF);
    fp = open({"<error>"});
    EXPECT_EQ(getc(fp), -1);
    EXPECT_EQ(fp->flags & (IO_EOF | IO_ERR), IO_ERR);
    // Sizes 0 and 1 read nothing.
    fp = open({"abc"});
    EXPECT_EQ(fgets(line, 0, fp), nullptr);
    std::strcpy(line, "zz");
    EXPECT_EQ(fgets(line, 1, fp), line);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(getc(fp), 'a');
}

TEST_F(Reading, TextModeStopsTheBufferCountBeforeCrAndCtrlZ)
{
    FILE *fp = open({"ab\rcd\x1a" "e"});
    EXPECT_EQ(getc(fp), 'a');
    EXPECT_EQ(fp->cnt, 1) << "only the b may be taken straight from the buffer";
    EXPECT_EQ(getc(fp), 'b');
    EXPECT_EQ(getc(fp), '\r');
    EXPECT_EQ(fp->held, 'c');
    EXPECT_EQ(fp->cnt, 0);
    EXPECT_EQ(getc(fp), 'c');
    EXPECT_EQ(getc(fp), 'd');
    EXPECT_EQ(fp->cnt, 0);
    EXPECT_EQ(getc(fp), 'e');
    EXPECT_EQ(getc(fp), -1);
}

TEST_F(Reading, UngetcComesFirstAlsoForFgets)
{
    FILE *fp = open({"abc\n"});
    EXPECT_EQ(getc(fp), 'a');
    EXPECT_EQ(ungetc('A', fp), 'A');
    char line[16];
    EXPECT_EQ(fgets(line, 16, fp), line);
    EXPECT_STREQ(line, "Abc\n");
}

TEST_F(Reading, PromptIsShownBeforeTheWait)
{
    FILE *out = fdopen(1, "w");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(setvbuf(out, nullptr, _IOLBF, 64), 0);
    fputs("overwrite? ", out);
    EXPECT_EQ(written, "");
    FILE *fp = open({"y\r\n"});
    EXPECT_EQ(getc(fp), 'y');
    EXPECT_EQ(in.shown_before_read, "overwrite? ");
    free(out->base);  // the record is ours; descriptor 1 stays open
    *out = FILE{};
}

TEST(Memccpy, StopsAfterTheByteOrTheCount)
{
    char dst[8] = "-------";
    EXPECT_EQ(memccpy(dst, "ab\ncd", '\n', 5), dst + 3);
    EXPECT_EQ(std::string(dst, 4), "ab\n-");
    EXPECT_EQ(memccpy(dst, "xyz", '\n', 3), nullptr);
    EXPECT_EQ(std::string(dst, 4), "xyz-");
    EXPECT_EQ(memccpy(dst, "q", 'q', 0), nullptr);
    EXPECT_EQ(dst[0], 'x');
}

// ---- classification (the answers themselves: confirm_e2e.cpp) ---------------

void *no_memory(size_t) { return nullptr; }

// A new message locale clears the mark and the expressions are compiled
// again; when that fails, the answer is neither and nothing half-compiled
// is kept.
TEST(Confirm, RecompiledAfterAMessageLocaleChange)
{
    std::string before = setlocale(LC_MESSAGES, nullptr);
    ASSERT_EQ(yes_or_no("y"), 1);
    EXPECT_TRUE(locale_state(LC_MESSAGES) & LOCALE_EXPRESSIONS);

    ASSERT_NE(setlocale(LC_MESSAGES, "confirm_test_1"), nullptr);
    EXPECT_FALSE(locale_state(LC_MESSAGES) & LOCALE_EXPRESSIONS);
    EXPECT_EQ(yes_or_no("n"), 0);
    EXPECT_TRUE(locale_state(LC_MESSAGES) & LOCALE_EXPRESSIONS);

    ASSERT_NE(setlocale(LC_MESSAGES, "confirm_test_2"), nullptr);
    RegexAllocator previous = set_regex_allocator(no_memory);
    EXPECT_EQ(yes_or_no("y"), -1);
    EXPECT_EQ(message_expression(0), nullptr);
    EXPECT_FALSE(locale_state(LC_MESSAGES) & LOCALE_EXPRESSIONS);
    set_regex_allocator(previous);
    EXPECT_EQ(yes_or_no("y"), 1);
    ASSERT_NE(message_expression(1), nullptr);
    EXPECT_EQ(message_expression(1)->cflags, REG_EXTENDED);

    setlocale(LC_MESSAGES, before.c_str());
}

} // namespace
} // namespace norv

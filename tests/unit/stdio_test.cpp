/*
 * Tests the runtime's stdio layer on streams that fdopen opens over scratch files. It covers
 * text-mode CR LF output, where the 1024-byte default buffer sits and when it is written,
 * setvbuf's one-time decision, line buffering with flush_pending_lines, and how fclose and fdopen
 * manage the fixed stream_table. Streams records each scratch path in call order, so path(i) is
 * the file of the i-th open_stream. Its TearDown closes every record from 3 up that is still
 * marked IO_OPEN. StreamDevice sends all stream writes through device_write, so tests can refuse
 * bytes, write short or fail, and see exactly what arrived.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include "runtime/base/errno.h"
#include "runtime/io/fd.h"
#include "runtime/base/heap.h"
#include "runtime/io/stdio.h"
#include "support/files.h"

namespace norv {
namespace {

// Reading the whole file shows how many bytes the stream has handed to it so far.
size_t file_size(const std::string &path) { return support::read_file(path).size(); }

void put_n(FILE *fp, char c, int n)
{
    for (int i = 0; i < n; ++i)
        putc(c, fp);
}

bool record_is_free(const FILE *fp)
{
    // A record counts as free only when every byte matches a value-initialized FILE.
    static const FILE zero{};
    return std::memcmp(fp, &zero, sizeof zero) == 0;
}

// Each test opens its streams on scratch files; whatever is left open is
// closed afterwards so the table is free for the next test.
class Streams : public testing::Test {
protected:
    support::ScratchDir dir{"stdio"};
    std::vector<std::string> paths;

    FILE *open_stream(const char *tag, const char *mode = "w", const std::string &prefill = "",
                      bool seek_to_end = false)
    {
        std::string path = dir / tag;
        paths.push_back(path);
        if (!prefill.empty()) {
            EXPECT_TRUE(support::write_file(path, prefill));
        }
        // The file is opened read-write without truncation, so any prefill stays. A descriptor
        // below 3 would be a standard one.
        int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
        EXPECT_GE(fd, 3);
        // Seeking to the end puts the stream's first write at the prefill's length.
        if (seek_to_end)
            lseek(fd, 0, SEEK_END_);
        FILE *fp = fdopen(fd, mode);
        EXPECT_NE(fp, nullptr);
        return fp;
    }
    const std::string &path(size_t i = 0) const { return paths[i]; }

    void TearDown() override
    {
        // Records 0 to 2 are left alone. Records a test cleared by hand have no IO_OPEN and are
        // skipped.
        for (int i = 3; i < STREAM_COUNT; ++i)
            if (stream_table[i].flags & IO_OPEN)
                fclose(&stream_table[i]);
    }
};

TEST_F(Streams, TextModeWritesCrLfAndCountsOnlyTheLineFeed)
{
    FILE *text = open_stream("text");
    // The count of 15 is in characters as formatted: the line feed counts once, though CR LF
    // reaches the file.
    EXPECT_EQ(fprintf(text, "%6lu %3.3o %3.3o\n", 5, 65, 10), 15);
    EXPECT_EQ(fputs("a\nb", text), 0);
    // 0x10A is stored as its low byte, a line feed, so it is translated like one and returned as
    // 10.
    EXPECT_EQ(putc(0x100 | '\n', text), '\n');  // the byte, not the int, decides
    EXPECT_EQ(fclose(text), 0);
    EXPECT_EQ(support::read_file(path(0)), "     5 101 012\r\na\r\nb\r\n");

    FILE *binary = open_stream("binary", "wb");
    EXPECT_EQ(fprintf(binary, "%6lu %3.3o %3.3o\n", 5, 65, 10), 15);
    EXPECT_EQ(fclose(binary), 0);
    EXPECT_EQ(support::read_file(path(1)), "     5 101 012\n");
}

TEST_F(Streams, FormattedOutputAcrossManyBufferFills)
{
    // The formatting engine stores into the buffer directly; check every
    // byte when its runs keep crossing buffer ends.
    FILE *fp = open_stream("many");
    std::string expect;
    char line[64];
    for (unsigned i = 0; i < 3000; ++i) {
        fprintf(fp, "%6lu %3.3o %3.3o\n%s", i, i & 0xFF, (i * 7) & 0xFF, i % 100 ? "" : "--\n");
        // %03o gives the same three octal digits as %3.3o, and every line feed is written out as
        // CR LF because the stream is in text mode.
        std::snprintf(line, sizeof line, "%6u %03o %03o\r\n%s", i, i & 0xFF, (i * 7) & 0xFF,
                      i % 100 ? "" : "--\r\n");
        expect += line;
    }
    std::string big(3000, 'z');
    big[1500] = '\n';
    // 3002 counts the two brackets and 3000 characters, with the line feed at index 1500 counted
    // once; the file gets a CR before it.
    EXPECT_EQ(fprintf(fp, "[%s]", big.c_str()), 3002);
    expect.append("[").append(big, 0, 1500).append("\r").append(big, 1500).append("]");
    EXPECT_EQ(fclose(fp), 0);
    EXPECT_EQ(support::read_file(path()), expect);
}

TEST_F(Streams, FileOutputLeavesInPiecesEndingOnBufferBoundaries)
{
    FILE *fp = open_stream("pieces");
    // A full buffer is written only when the 1025th byte needs room.
    put_n(fp, 'x', 1024);
    EXPECT_EQ(file_size(path()), 0u) << "a full buffer waits for the next byte";
    put_n(fp, 'x', 476);
    EXPECT_EQ(file_size(path()), 1024u);
    EXPECT_EQ(fflush(fp), 0);
    EXPECT_EQ(file_size(path()), 1500u);
    // After the flush the buffer continues behind the written bytes, so the
    // next piece again ends at a multiple of 1,024.
    put_n(fp, 'y', 600);
    // 1500 mod 1024 is 476, leaving 548 bytes of room. Those 548 of the 600 bytes go out, ending
    // at offset 2048, and 52 wait for fclose.
    EXPECT_EQ(file_size(path()), 2048u);
    EXPECT_EQ(fclose(fp), 0);
    EXPECT_EQ(support::read_file(path()), std::string(1500, 'x').append(600, 'y'));
}

TEST_F(Streams, BufferStartsAtTheFileOffsetModuloItsSize)
{
    // After 100 prefilled bytes the buffer has 1024 - 100 = 924 bytes of room, so 1000 bytes write
    // out up to offset 1024 and keep 76 buffered.
    FILE *fp = open_stream("offset", "w", std::string(100, 'o'), true);
    put_n(fp, 'n', 1000);
    EXPECT_EQ(file_size(path(0)), 1024u);
    EXPECT_EQ(fclose(fp), 0);
    EXPECT_EQ(support::read_file(path(0)), std::string(100, 'o').append(1000, 'n'));

    // 3000 mod 1024 is 952, leaving 72 bytes of room. 100 bytes reach 3072 at once, and the last
    // 28 wait for fclose.
    FILE *distant = open_stream("far", "w", std::string(3000, 'o'), true);
    put_n(distant, 'n', 100);
    EXPECT_EQ(file_size(path(1)), 3072u);
    EXPECT_EQ(fclose(distant), 0);
    EXPECT_EQ(file_size(path(1)), 3100u);
}

TEST_F(Streams, DecidingTheBufferingOfAFileKeepsErrno)
{
    FILE *fp = open_stream("decide");
    // Right after fdopen the buffering is still undecided; the first write decides it.
    EXPECT_EQ(fp->flags, IO_OPEN | IO_TEXT);
    errno = 777;
    // Whatever deciding the buffering involves must leave errno as it was.
    putc('a', fp);
    EXPECT_EQ(errno, 777);
    EXPECT_EQ(fp->flags, IO_OPEN | IO_TEXT | IO_DECIDED | IO_MYBUF);
    // The stream owns a 1024-byte buffer, and after one stored byte cnt holds the 1023 bytes of
    // room as a negative number.
    EXPECT_EQ(fp->end - fp->base, 1024);
    EXPECT_EQ(fp->cnt, -1023);
    EXPECT_EQ(fp->ungot, -1);
}

TEST_F(Streams, InvalidDescriptorCountsAsAConsole)
{
    // The record is set up by hand in the last slot, because fdopen would refuse a descriptor that
    // does not exist.
    FILE *fp = &stream_table[STREAM_COUNT - 1];
    *fp = FILE{};
    fp->fd = 999;
    fp->flags = IO_OPEN | IO_TEXT;
    fp->ungot = fp->held = -1;
    EXPECT_EQ(putc('a', fp), 'a');
    // A descriptor that cannot be identified is treated as a console, which makes it line
    // buffered.
    EXPECT_EQ(fp->flags & (IO_CONSOLE | IO_LINE | IO_DECIDED),
              IO_CONSOLE | IO_LINE | IO_DECIDED);
    EXPECT_EQ(putc('\n', fp), '\n') << "buffered: the failure shows on flush";
    EXPECT_TRUE(fp->flags & IO_ERR);
    EXPECT_EQ(fflush(fp), -1);
    // The buffer the stream allocated is freed by hand. Zeroing the record clears IO_OPEN, so
    // TearDown skips it.
    free(fp->base);
    *fp = FILE{};
}

TEST_F(Streams, LineBufferedStreamWritesAtLineFeedsAndShowsPrompts)
{
    FILE *line = open_stream("line");
    FILE *full = open_stream("full");
    ASSERT_EQ(setvbuf(line, nullptr, _IOLBF, 1024), 0);
    EXPECT_EQ(fputs("prompt? ", line), 0);
    EXPECT_EQ(fputs("held", full), 0);
    EXPECT_EQ(file_size(path(0)), 0u);
    // flush_pending_lines writes what line-buffered streams hold without a line feed, such as a
    // prompt, and leaves fully buffered streams alone.
    flush_pending_lines();
    EXPECT_EQ(support::read_file(path(0)), "prompt? ");
    EXPECT_EQ(file_size(path(1)), 0u) << "a fully buffered stream is not a prompt";
    // 11 counts "answer\nrest" as given. The stream writes through the line feed and keeps "rest".
    EXPECT_EQ(fprintf(line, "answer\nrest"), 11);
    EXPECT_EQ(support::read_file(path(0)), "prompt? answer\r\n");
    flush_pending_lines();
    EXPECT_EQ(support::read_file(path(0)), "prompt? answer\r\nrest");
    flush_pending_lines();  // the bit was cleared: nothing is written twice
    EXPECT_EQ(fclose(line), 0);
    EXPECT_EQ(support::read_file(path(0)), "prompt? answer\r\nrest");
}

TEST_F(Streams, SetvbufAcceptsOneDecisionOnly)
{
    FILE *fp = open_stream("setvbuf");
    EXPECT_EQ(setvbuf(fp, nullptr, 0x40, 1024), -1) << "unknown mode";
    EXPECT_EQ(setvbuf(fp, nullptr, _IOFBF, 0), -1) << "no size";
    EXPECT_EQ(fp->flags, IO_OPEN | IO_TEXT) << "failures change nothing";
    char buffer[16];
    // With the caller's 16-byte array as a full buffer, the mode value itself is recorded in
    // flags.
    ASSERT_EQ(setvbuf(fp, buffer, _IOFBF, sizeof buffer), 0);
    EXPECT_EQ(setvbuf(fp, nullptr, _IOLBF, 1024), -1) << "already decided";
    EXPECT_EQ(fp->flags, IO_OPEN | IO_TEXT | _IOFBF);
    // The 17th byte finds the buffer full, so the first 16 go to the file and "XY" is stored at
    // the buffer's start, over "01".
    fputs("0123456789abcdefXY", fp);
    EXPECT_EQ(std::string(buffer, 16), "XY23456789abcdef") << "the caller's buffer is used";
    EXPECT_EQ(support::read_file(path()), "0123456789abcdef");
    EXPECT_EQ(fclose(fp), 0);  // does not free the caller's buffer
    EXPECT_EQ(support::read_file(path()), "0123456789abcdefXY");

    FILE closed{};
    // A value-initialized record lacks IO_OPEN.
    EXPECT_EQ(setvbuf(&closed, nullptr, _IOFBF, 1024), -1) << "not open";
}

TEST_F(Streams, UnbufferedStreamWritesEveryByteAtOnce)
{
    FILE *fp = open_stream("unbuffered");
    ASSERT_EQ(setvbuf(fp, nullptr, _IONBF, 0), 0);
    // _IONBF allocates no buffer, and each byte goes to the descriptor as it is put.
    EXPECT_EQ(fp->base, nullptr);
    EXPECT_EQ(putc('a', fp), 'a');
    EXPECT_EQ(support::read_file(path()), "a");
    // 2 counts the characters given, but three bytes, CR included, reach the file.
    EXPECT_EQ(fprintf(fp, "b\n"), 2);
    EXPECT_EQ(support::read_file(path()), "ab\r\n");
    EXPECT_EQ(fflush(fp), 0);
}

TEST_F(Streams, WritingGivesBackInputReadAhead)
{
    FILE *fp = open_stream("giveback", "w", "0123456789");
    char buffer[64];
    ASSERT_EQ(setvbuf(fp, buffer, _IOFBF, sizeof buffer), 0);
    // The reading side has read ten bytes and handed out four.
    ASSERT_EQ(read(fp->fd, buffer, 10), 10);
    // This builds a reading state by hand: ten bytes read, sync at their end, ptr after the four
    // handed out, and a positive cnt for the six unread.
    fp->sync = buffer + 10;
    fp->ptr = buffer + 4;
    fp->cnt = 6;
    // Before writing, the stream moves the descriptor back over the six unread bytes to offset 4,
    // so X replaces '4' and the descriptor ends at 5.
    EXPECT_EQ(putc('X', fp), 'X');
    EXPECT_EQ(fflush(fp), 0);
    EXPECT_EQ(lseek(fp->fd, 0, SEEK_CUR_), 5);
    EXPECT_EQ(fclose(fp), 0);
    EXPECT_EQ(support::read_file(path()), "0123X56789");
}

TEST_F(Streams, CloseReportsFailuresAndFreesTheRecord)
{
    FILE *fp = open_stream("close");
    fputs("data", fp);
    ASSERT_EQ(close(fp->fd), 0);  // pulled from under the stream
    // fclose reports the failure yet still frees the record.
    EXPECT_EQ(fclose(fp), -1);
    EXPECT_TRUE(record_is_free(fp));

    // A free record's fd field is 0, so a second fclose must not touch descriptor 0; standard
    // input's handle must stay the same.
    void *stdin_handle = fd_handle(0);
    EXPECT_EQ(fclose(fp), -1) << "a free record is not closed again";
    EXPECT_EQ(fd_handle(0), stdin_handle) << "descriptor 0 of the free record untouched";
    // Without IO_OPEN every output call fails.
    EXPECT_EQ(putc('x', fp), EOF);
    EXPECT_EQ(fputs("x", fp), -1);
    EXPECT_EQ(fflush(fp), -1);
}

TEST_F(Streams, FdopenTakesFreeRecordsAfterTheStandardOnes)
{
    errno = 0;
    // A number with no handle behind it fails with W_INVALID_HANDLE, and the unknown mode "q" is
    // refused.
    EXPECT_EQ(fdopen(12345, "w"), nullptr);
    EXPECT_EQ(errno, W_INVALID_HANDLE);
    EXPECT_EQ(fdopen(1, "q"), nullptr);
    std::vector<FILE *> opened;
    // Records are handed out in table order from 3, so the loop takes every free one and the next
    // fdopen finds none.
    for (int i = 3; i < STREAM_COUNT; ++i) {
        FILE *fp = fdopen(1, "w");
        ASSERT_EQ(fp, &stream_table[i]);
        opened.push_back(fp);
    }
    errno = 0;
    EXPECT_EQ(fdopen(1, "w"), nullptr);
    EXPECT_EQ(errno, W_TOO_MANY_OPEN_FILES);
    for (FILE *fp : opened)
        *fp = FILE{};  // fclose would close descriptor 1
}

TEST_F(Streams, FlushOfEveryStream)
{
    FILE *a = open_stream("all_a");
    FILE *b = open_stream("all_b");
    fputs("one", a);
    fputs("two", b);
    // fflush with nullptr flushes every open stream, both files here.
    EXPECT_EQ(fflush(nullptr), 0);
    EXPECT_EQ(support::read_file(path(0)), "one");
    EXPECT_EQ(support::read_file(path(1)), "two");
}

// ---- a simulated device behind the streams ------------------------------

struct Device {
    // got holds the bytes the device took and calls counts the writes offered to it.
    std::string got;
    int calls = 0;
    std::function<int(const char *, unsigned)> accept;  // bytes taken, or -1
};
// device_write gets only a descriptor, a buffer and a count, so it reaches the running test's
// device through this global.
Device *device;

// Counts the call, lets accept decide, records only the accepted prefix, and returns accept's
// answer as the write's result.
int device_write(int, const void *buffer, unsigned count)
{
    ++device->calls;
    const char *p = static_cast<const char *>(buffer);
    int n = device->accept(p, count);
    if (n > 0)
        device->got.append(p, size_t(n));
    return n;
}

class StreamDevice : public Streams {
protected:
    Device dev;
    StreamWriter previous = nullptr;
    void SetUp() override
    {
        // By default the device takes every byte offered.
        dev.accept = [](const char *, unsigned n) { return int(n); };
        device = &dev;
        previous = set_stream_writer(device_write);
    }
    void TearDown() override
    {
        // The old writer is restored before Streams::TearDown, so streams still open are closed
        // through it, not through the device.
        set_stream_writer(previous);
        Streams::TearDown();
    }
};

TEST_F(StreamDevice, CtrlZThatTheDeviceRefusesIsSkipped)
{
    // Takes everything before the first Ctrl-Z and refuses the Ctrl-Z itself.
    dev.accept = [](const char *p, unsigned n) {
        const void *z = std::memchr(p, 0x1A, n);
        return z ? int(static_cast<const char *>(z) - p) : int(n);
    };
    FILE *fp = open_stream("ctrlz", "wb");
    fputs("ab\x1A" "cd\x1A\x1A" "e", fp);
    // With "ab^Zcd^Z^Ze" buffered, call 1 takes "ab" and the refused Ctrl-Z is skipped. Call 2
    // takes "cd". Call 3 is offered "^Ze", takes nothing, and that Ctrl-Z is skipped too. Call 4
    // takes "e".
    EXPECT_EQ(fflush(fp), 0);
    EXPECT_EQ(dev.got, "abcde");
    EXPECT_EQ(dev.calls, 4);
}

TEST_F(StreamDevice, ShortWriteDropsTheRestAndIsReportedByFlush)
{
    int budget = 3;
    // Only the first write is cut to 3 bytes; every later write is taken whole.
    dev.accept = [&budget](const char *, unsigned n) {
        int k = int(n) < budget ? int(n) : budget;
        budget = 1 << 20;
        return k;
    };
    FILE *fp = open_stream("short", "wb");
    EXPECT_EQ(fputs("abcdef", fp), 0);
    // The flush fails, and the "def" the device did not take is dropped.
    EXPECT_EQ(fflush(fp), -1);
    EXPECT_EQ(dev.got, "abc");
    EXPECT_EQ(fputs("XY", fp), 0);
    EXPECT_EQ(fflush(fp), -1) << "the error bit stays";
    EXPECT_EQ(dev.got, "abcXY") << "the dropped bytes never appear";
}

TEST_F(StreamDevice, FailedWriteDropsTheBufferedBytes)
{
    dev.accept = [](const char *, unsigned) { return -1; };
    FILE *fp = open_stream("failed", "wb");
    fputs("lost", fp);
    // The failed write drops "lost" and sets the error bit.
    EXPECT_EQ(fflush(fp), -1);
    dev.accept = [](const char *, unsigned n) { return int(n); };
    fputs("kept", fp);
    EXPECT_EQ(fflush(fp), -1);
    EXPECT_EQ(dev.got, "kept");
    // The error bit also makes fclose fail.
    EXPECT_EQ(fclose(fp), -1);
}

TEST_F(StreamDevice, UnbufferedWritesOneByteAtATime)
{
    FILE *fp = open_stream("bytes");
    ASSERT_EQ(setvbuf(fp, nullptr, _IONBF, 0), 0);
    // In text mode the line feed becomes CR LF, and each of the three bytes is a separate write.
    EXPECT_EQ(fputs("a\n", fp), 0);
    EXPECT_EQ(dev.got, "a\r\n");
    EXPECT_EQ(dev.calls, 3);

    dev.accept = [](const char *, unsigned) { return 0; };
    dev.calls = 0;
    EXPECT_EQ(putc(0x1A, fp), 0x1A) << "a refused Ctrl-Z is no error";
    EXPECT_EQ(fflush(fp), 0);
    // The refused Ctrl-Z used one call and 'a' the second; fputs fails on 'a'.
    EXPECT_EQ(fputs("abc", fp), -1);
    EXPECT_EQ(dev.calls, 2) << "fputs stops at the first failure";
    EXPECT_EQ(fflush(fp), -1);
}

TEST_F(StreamDevice, PutcReturnsTheByteAsUnsigned)
{
    FILE *fp = open_stream("unsigned", "wb");
    // The first putc decides buffering on the slow path and the second stores straight into the
    // buffer. Both must give 255, not -1, which is EOF.
    EXPECT_EQ(putc(0xFF, fp), 0xFF);  // slow path
    EXPECT_EQ(putc(-1, fp), 0xFF);    // fast path
    // The second stream opened here is record 4. Being unbuffered, its byte reaches the device at
    // once.
    ASSERT_EQ(setvbuf(open_stream("unsigned2", "wb"), nullptr, _IONBF, 0), 0);
    EXPECT_EQ(putc(-1, &stream_table[4]), 0xFF);
    EXPECT_EQ(fflush(fp), 0);
    // Only fp needs a flush, since the unbuffered stream's byte has already been written.
    EXPECT_EQ(dev.got, "\xFF\xFF\xFF");
}

} // namespace
} // namespace norv

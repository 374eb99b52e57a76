/*
 * Turns message source text into Sets, keyed by set number and then message number, and checks
 * translations against default texts. It also converts Sets to and from a binary catalog image. A
 * Parser walks a line-counting Reader, applies $set, $delset and $quote as it meets them, and
 * stores each message under the current set, recording its first line in Lines when asked.
 * write_catalog lays out the magic, the NUL-ended texts, per-set (number, offset) pairs, a set
 * index and a trailer, all as little-endian 32-bit words. read_catalog merges an image only when
 * all of it reads.
 */
#include "gencat_lib.h"

#include <algorithm>
#include <cstring>

#include "runtime/msg/catread.h"
#include "runtime/base/format.h"
#include "runtime/base/number.h"

namespace gencat {

namespace {

using norv::CATALOG_MAGIC;
using norv::CATALOG_MAGIC_SIZE;
using norv::CATALOG_MAX_SETS;
using norv::CATALOG_TEXT_MAX;

// ---- source ----------------------------------------------------------------

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the source that knows its line number.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}

    bool at_end() const { return p_ >= s_.size(); }
    // At a line end: LF, CR LF, or the end of the source.
    bool at_line_end() const
    {
        // A lone CR ends a line only as the source's last byte; anywhere else it is an ordinary
        // character.
        return at_end() || s_[p_] == '\n' || (s_[p_] == '\r' && p_ + 1 < s_.size() &&
                                              s_[p_ + 1] == '\n') ||
               (s_[p_] == '\r' && p_ + 1 == s_.size());
    }
    // Past the end peek gives '\0', so callers check the line end first when an actual NUL byte
    // must be told apart.
    char peek(size_t ahead = 0) const { return p_ + ahead < s_.size() ? s_[p_ + ahead] : '\0'; }
    // take does no bounds check, so each caller first makes sure a character is there.
    char take() { return s_[p_++]; }
    int line() const { return line_; }

    // Moves past the line end the cursor is at.
    void next_line()
    {
        // Moves past CR, LF or CR LF; the line count goes up even at the end of the source.
        if (!at_end() && s_[p_] == '\r')
            ++p_;
        if (!at_end() && s_[p_] == '\n')
            ++p_;
        ++line_;
    }
    void skip_rest_of_line()
    {
        while (!at_line_end())
            ++p_;
        next_line();
    }
    void skip_blanks()
    {
        while (!at_end() && is_blank(s_[p_]))
            ++p_;
    }
    bool rest_is_blank()
    {
        skip_blanks();
        return at_line_end();
    }
    // Digits of `base`, at most `max_chars`, through the runtime's scanner.
    norv::ScannedNumber digits(unsigned base, uint64_t limit, size_t max_chars = SIZE_MAX)
    {
        // The scanner sees at most max_chars characters, and the cursor moves to where it stopped.
        norv::ScannedNumber n = norv::scan_digits(s_.data() + p_, base, limit,
                                                  std::min(max_chars, s_.size() - p_));
        p_ = size_t(n.end - s_.data());
        return n;
    }
    // A word of letters (a directive name).
    std::string_view word()
    {
        size_t b = p_;
        while (!at_end() && ((s_[p_] >= 'a' && s_[p_] <= 'z') || (s_[p_] >= 'A' && s_[p_] <= 'Z')))
            ++p_;
        return s_.substr(b, p_ - b);
    }

private:
    std::string_view s_;
    size_t p_ = 0;
    int line_ = 1;
};

class Parser {
public:
    Parser(std::string_view source, Sets &sets, SourceError &error, Lines *lines)
        : r_(source), sets_(sets), error_(error), lines_(lines) {}

    bool run()
    {
        while (!r_.at_end()) {
            start_ = r_.line();
            r_.skip_blanks();
            if (r_.at_line_end()) {
                r_.next_line();
                continue;
            }
            bool ok = r_.peek() == '$' ? directive() : is_digit(r_.peek()) ? message()
                : fail("a line must begin with a message number or \"$\"");
            if (!ok)
                return false;
        }
        return true;
    }

private:
    Reader r_;
    Sets &sets_;
    SourceError &error_;
    Lines *lines_;
    // Messages go to set 1 until a $set is read, and a quote_ of 0 means texts are not quoted.
    // start_ is the line where the current entry began.
    int32_t set_ = 1;
    char quote_ = 0;
    int start_ = 1;

    bool fail(std::string message, int line = 0)
    {
        // A line of 0 means the reader's current line.
        error_.line = line ? line : r_.line();
        error_.message = std::move(message);
        return false;
    }

    // A decimal number from 0 to 2147483647.
    bool number(int32_t &out, const char *what)
    {
        if (!is_digit(r_.peek()))
            return fail(std::string("missing ") + what);
        // The scanner caps values at INT32_MAX, so "2147483648" is reported as too large rather
        // than wrapping.
        norv::ScannedNumber n = r_.digits(10, INT32_MAX);
        if (n.overflow)
            return fail(std::string(what) + " too large");
        out = (int32_t)n.value;
        return true;
    }

    // After a directive's number: nothing, or a blank and a comment.
    bool end_of_directive(const char *name)
    {
        // So "$set 12x" fails, while "$set 12 any words" is accepted and the words are skipped.
        if (!r_.at_line_end() && !is_blank(r_.peek()))
            return fail(std::string("bad number in $") + name);
        r_.skip_rest_of_line();
        return true;
    }

    bool directive()
    {
        r_.take();  // "$"
        // A "$" followed by a blank or the line end makes the line a comment.
        if (r_.at_line_end() || is_blank(r_.peek())) {
            r_.skip_rest_of_line();
            return true;
        }
        std::string name(r_.word());
        if (name == "set" || name == "delset") {
            // The name must be followed by a blank, so "$set" alone and "$set5" are refused.
            if (!is_blank(r_.peek()))
                return fail("$" + name + " needs a set number");
            r_.skip_blanks();
            int32_t n;
            if (!number(n, "set number"))
                return false;
            if (n < 1)
                return fail("set number must be 1 or more");
            if (name == "set")
                set_ = n;
            else
                sets_.erase(n);
            return end_of_directive(name.c_str());
        }
        if (name == "quote") {
            r_.skip_blanks();
            // "$quote" with nothing after it turns quoting off; otherwise its single character
            // becomes the quote.
            quote_ = r_.at_line_end() ? 0 : r_.take();
            if (!r_.rest_is_blank())
                return fail("$quote takes one character");
            r_.next_line();
            return true;
        }
        return fail("unknown directive \"$" + name + "\"");
    }

    bool message()
    {
        int32_t n;
        if (!number(n, "message number"))
            return false;
        if (r_.at_line_end()) {  // a number alone deletes the message
            auto it = sets_.find(set_);
            if (it != sets_.end())
                it->second.erase(n);
            r_.next_line();
            return true;
        }
        // Only one blank is consumed here; any further blanks belong to the text.
        if (!is_blank(r_.peek()))
            return fail("a blank must follow the message number");
        r_.take();
        std::string text;
        if (!message_text(text))
            return false;
        // A later entry with the same set and number replaces the text, and its start line
        // replaces the recorded one.
        sets_[set_][n] = std::move(text);
        if (lines_)
            (*lines_)[{set_, n}] = start_;
        return true;
    }

    bool escape(std::string &text)
    {
        if (r_.peek() >= '0' && r_.peek() <= '7') {  // one to three octal digits
            // At most three octal digits are read, so "\1234" gives \123 followed by '4'. The
            // largest, 0777, is 511, so the limit never trips; above 0377 and \0 are refused.
            uint64_t v = r_.digits(8, UINT32_MAX, 3).value;
            if (v == 0 || v > 0xFF)
                return fail(v ? "octal escape above \\377" : "a message text cannot hold \\0");
            text += (char)v;
            return true;
        }
        char c = r_.take();
        switch (c) {
        case 'n': text += '\n'; return true;
        case 't': text += '\t'; return true;
        case 'v': text += '\v'; return true;
        case 'b': text += '\b'; return true;
        case 'r': text += '\r'; return true;
        case 'f': text += '\f'; return true;
        }
        // Here take returned an actual NUL byte of the source, since the line-end check came
        // first.
        if (c == '\0')
            return fail("a message text cannot hold a NUL byte");
        text += c;  // \\ \" \' the quote character, and any other character
        return true;
    }

    bool message_text(std::string &text)
    {
        // A text is quoted only when a quote character is set and the text starts with it;
        // otherwise the quote character is an ordinary byte.
        bool quoted = quote_ && r_.peek() == quote_;
        if (quoted)
            r_.take();
        for (;;) {
            if (r_.at_line_end()) {
                // An unquoted text ends at the line end. A quoted one must be closed first, and
                // that error names the line where the entry began.
                if (quoted)
                    return fail("missing closing quote", start_);
                r_.next_line();
                break;
            }
            char c = r_.peek();
            if (quoted && c == quote_) {
                r_.take();
                if (!r_.rest_is_blank())
                    return fail("text after the closing quote");
                r_.next_line();
                break;
            }
            if (c == '\\') {
                r_.take();
                // A backslash before a line end joins the next line to the text, quoted or not.
                // Before the end of the source it is an error.
                if (r_.at_line_end()) {
                    if (r_.at_end())
                        return fail("backslash at the end of the source");
                    r_.next_line();  // the text goes on on the next line
                    continue;
                }
                if (!escape(text))
                    return false;
            } else if (c == '\0') {
                return fail("a message text cannot hold a NUL byte");
            } else {
                text += r_.take();
            }
            // The check runs after each stored byte, so texts of at most CATALOG_TEXT_MAX - 1
            // bytes pass.
            if (text.size() >= CATALOG_TEXT_MAX)
                return fail("message text longer than " + std::to_string(CATALOG_TEXT_MAX - 1) +
                                " bytes",
                            start_);
        }
        return true;
    }
};

// ---- binary layout -----------------------------------------------------------

void put32(std::string &out, uint32_t v)
{
    // Lowest byte first, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out += (char)(v >> (8 * i));
}

} // namespace

bool parse_source(std::string_view source, Sets &sets, SourceError &error, Lines *lines)
{
    // A parse stops at the first error, but entries parsed before it are already in sets.
    return Parser(source, sets, error, lines).run();
}

std::vector<Mismatch> check_translation(const Sets &defaults, const Sets &translation,
                                        const Lines &lines)
{
    std::vector<Mismatch> found;
    for (const auto &[set, messages] : translation) {
        auto dset = defaults.find(set);
        for (const auto &[number, text] : messages) {
            auto at = lines.find({set, number});
            int line = at == lines.end() ? 0 : at->second;
            const std::string *deflt = nullptr;
            if (dset != defaults.end()) {
                auto d = dset->second.find(number);
                if (d != dset->second.end())
                    deflt = &d->second;
            }
            // A message whose set or number the defaults lack is marked unknown. Otherwise it is
            // reported only when same_conversions says the two texts differ.
            if (!deflt)
                found.push_back({line, set, number, true});
            else if (!norv::same_conversions(text.c_str(), deflt->c_str()))
                found.push_back({line, set, number, false});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Mismatch &a, const Mismatch &b) { return a.line < b.line; });
    return found;
}

std::string write_catalog(const Sets &sets, std::string &error)
{
    size_t set_count = 0, message_count = 0;
    // Empty sets are not counted, and they get no index entry either, because text_at gains a set
    // only through its messages.
    for (const auto &[number, messages] : sets)
        if (!messages.empty()) {
            ++set_count;
            message_count += messages.size();
        }
    if (set_count > (size_t)CATALOG_MAX_SETS) {
        error = "too many sets (a catalog holds at most " + std::to_string(CATALOG_MAX_SETS) + ")";
        return {};
    }

    // Example, with M the magic's size and one text "hi" in set 1 as message 1: "hi\0" fills M to
    // M+2, the pair (1, M) sits at M+3, the set entry (1, M+3) at M+11, and the trailer (1, M+11)
    // at M+19.
    std::string out(CATALOG_MAGIC, CATALOG_MAGIC_SIZE);
    std::map<int32_t, std::map<int32_t, uint32_t>> text_at;
    for (const auto &[set, messages] : sets)
        for (const auto &[number, text] : messages) {
            text_at[set][number] = (uint32_t)out.size();
            out.append(text.data(), text.size());
            out += '\0';
            // This break leaves only the inner loop; the size check after the indexes turns an
            // image over INT32_MAX into an error.
            if (out.size() > INT32_MAX)
                break;
        }
    std::map<int32_t, uint32_t> index_at;
    for (const auto &[set, messages] : text_at) {
        index_at[set] = (uint32_t)out.size();
        for (const auto &[number, offset] : messages) {
            put32(out, (uint32_t)number);
            put32(out, offset);
        }
    }
    uint32_t set_index = (uint32_t)out.size();
    for (const auto &[set, offset] : index_at) {
        put32(out, (uint32_t)set);
        put32(out, offset);
    }
    put32(out, (uint32_t)message_count);
    put32(out, set_index);
    // An empty string signals failure, with error saying why.
    if (out.size() > INT32_MAX) {
        error = "catalog too large";
        return {};
    }
    return out;
}

bool read_catalog(std::string_view image, Sets &sets)
{
    norv::nl_catd c = norv::catalog_from_image(image.data(), image.size());
    // A null handle means the image was not accepted as a catalog.
    if (!c)
        return false;
    Sets read;
    // Texts go into a local Sets first, and the handle is released whatever catalog_each reports.
    bool sound = norv::catalog_each(c, [](void *to, int32_t set, int32_t number, const char *text) {
        (*static_cast<Sets *>(to))[set][number] = text;
    }, &read);
    norv::catalog_release(c);
    if (!sound)
        return false;
    // Only a fully read catalog is merged, so a bad image leaves sets unchanged. Entries with the
    // same set and number replace those already there.
    for (auto &[set, messages] : read)
        for (auto &[number, text] : messages)
            sets[set][number] = std::move(text);
    return true;
}

} // namespace gencat

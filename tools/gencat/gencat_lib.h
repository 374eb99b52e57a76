// The catalog compiler's pure part: the message-source parser, the writer
// of the binary catalog layout (see runtime/msg/catread.h) and a strict
// reading of that layout through the runtime's reader, used to merge into an
// existing catalog. No file access.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gencat {

// Set number -> message number -> text.
using Messages = std::map<int32_t, std::string>;
using Sets = std::map<int32_t, Messages>;

struct SourceError {
    int line = 0;           // 1-based line of the source
    std::string message;
};

// Parses one message source into `sets`, on top of what is there:
//   $set n        following messages go to set n (1 until the first $set)
//   $delset n     removes set n
//   $quote c      texts may be enclosed in c; "$quote" alone ends quoting
//   $ comment     "$" followed by a blank, or alone
//   n text        message n (0 and up) of the current set; one blank
//                 separates the number from the text
//   n             removes message n of the current set
// Texts take the escapes \n \t \v \b \r \f \\ \" \' \<quote> and \ddd
// (octal, not zero); a backslash at the end of a line joins the next line.
// Blank lines are skipped; line ends may be LF or CR LF. On a fault the
// parse stops with the line and a description in `error`.
// When `lines` is given, it receives the line on which each message was
// last defined.
using Lines = std::map<std::pair<int32_t, int32_t>, int>;  // (set, number) -> line
bool parse_source(std::string_view source, Sets &sets, SourceError &error,
                  Lines *lines = nullptr);

// A message of a translation that does not fit the default texts.
struct Mismatch {
    int line;
    int32_t set;
    int32_t number;
    bool unknown;  // the default texts have no such message
};

// Compares every message of `translation` with the default text of the same
// message: it must take the same arguments (norv::same_conversions, the
// check the lookup makes at run time). The mismatches in line order.
std::vector<Mismatch> check_translation(const Sets &defaults, const Sets &translation,
                                        const Lines &lines);

// The catalog file for `sets`; sets without messages are left out. Empty,
// with `error` set, when there are more sets than a catalog can hold or the
// file would not be addressable with 31-bit offsets.
std::string write_catalog(const Sets &sets, std::string &error);

// Reads a catalog image back. False when the image is not a sound catalog:
// wrong header, trailer or index outside the image, unsorted indexes, more
// than the allowed number of sets, a text outside the text area or without
// its NUL there.
bool read_catalog(std::string_view image, Sets &sets);

} // namespace gencat

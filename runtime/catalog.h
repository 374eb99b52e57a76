// Message catalogs: every user-visible text goes through msg_lookup with its
// number and default text, and comes back translated when a catalog for the
// LC_MESSAGES locale has it.
//
// A catalog file (all integers 32-bit little-endian, offsets from the start
// of the file):
//   0        "<gencat>" and a NUL
//   ...      message texts, each ending in a NUL, and the message indexes
//   S        the set index: per set, its number and the offset of its
//            message index, by ascending set number
//   end - 8  trailer word 1 (the writer's), trailer word 2: S
// A set's message index is a run of (number, text offset) pairs by
// ascending number; the indexes of all sets lie back to back in set order,
// the last one ending at S.
#pragma once

#include "compat.h"

namespace norv {

// The layout, shared by the reader and the catalog compiler.
constexpr char CATALOG_MAGIC[] = "<gencat>";   // written with its NUL
constexpr size_t CATALOG_MAGIC_SIZE = 9;
constexpr size_t CATALOG_ENTRY_SIZE = 8;       // a set or message index entry
constexpr size_t CATALOG_TRAILER_SIZE = 8;
constexpr int CATALOG_MAX_SETS = 255;
constexpr size_t CATALOG_TEXT_MAX = 2048;      // bytes of a text, NUL included

// The catalog that all messages are looked up in, and its message set.
constexpr char CATALOG_DEFAULT_NAME[] = "norv";
constexpr int CATALOG_MESSAGE_SET = 1;

// An open catalog; NULL stands for none.
struct Catalog;
using nl_catd = Catalog *;

// The catalog's text for `number` in set 1, or `deflt`; errno is preserved.
// Every looked-up text may be used as a format, so a catalog text is taken
// only when it takes the same arguments as `deflt` (same_conversions);
// otherwise the default text is the answer. The text stays valid until the
// next lookup.
const char *msg_lookup(int number, const char *deflt, const char *descriptor);

// For a message string ("number##default text"), the looked-up text; any
// other text unchanged.
const char *msg_string(const char *text);

// Finds and opens the catalog `name` for the locale named by
// setlocale(LC_MESSAGES, NULL) (from_locale 1) or by LANG (0). A name with
// "/", ":" or "\" is the file itself; otherwise the candidates of NLSPATH,
// or of /etc/nls/locale/%L/%N.cat under the emulated root, are tried in
// order. NULL with errno set when no catalog can be opened; a file that is
// not a sound catalog gives errno 13 (invalid data).
nl_catd catopen(const char *name, int from_locale);

// The text of message `number` in set `set`, or `deflt` when the handle is
// NULL or the catalog has no such text. errno is preserved. The text lives
// in a buffer shared with msg_lookup, valid until the next lookup.
const char *catgets(nl_catd catd, int set, int number, const char *deflt);

// Closes the catalog: the result of closing its descriptor, or -1 for NULL.
int catclose(nl_catd catd);

// Closes the catalog of msg_lookup and replaces its name with a copy of
// `name` (NULL: no name); the next lookup opens the new one.
void set_catalog_name(const char *name);

} // namespace norv

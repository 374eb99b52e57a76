// Message catalogs: opening the catalog of a locale and reading its texts
// (the lookup of every message, msg_lookup, is in messages.h).

#pragma once

#include "runtime/msg/catread.h"
#include "runtime/msg/messages.h"

namespace norv {

// The catalog that all messages are looked up in, and its message set.
constexpr char CATALOG_DEFAULT_NAME[] = "norv";
constexpr int CATALOG_MESSAGE_SET = 1;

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

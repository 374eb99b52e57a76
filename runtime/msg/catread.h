// Reading a catalog (the layout below) from a byte source: a file
// through its descriptor, or an image in memory. Every offset and count read
// from the source is checked before it is used. No file access of its own:
// the source's read function does the reading.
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

#include "runtime/base/compat.h"

namespace norv {

// The layout, shared by the reader and the catalog compiler.
constexpr char CATALOG_MAGIC[] = "<gencat>";   // written with its NUL
constexpr size_t CATALOG_MAGIC_SIZE = 9;
constexpr size_t CATALOG_ENTRY_SIZE = 8;       // a set or message index entry
constexpr size_t CATALOG_TRAILER_SIZE = 8;
constexpr int CATALOG_MAX_SETS = 255;
constexpr size_t CATALOG_TEXT_MAX = 2048;      // bytes of a text, NUL included

// The 32-bit little-endian integer at `p`, as every integer of a catalog is
// stored.
uint32_t catalog_word(const void *p);

// An open catalog; NULL stands for none.
struct Catalog;
using nl_catd = Catalog *;

struct CatalogSource {
    // Reads up to `count` bytes at `offset`: the number read, or -1.
    int (*read)(const CatalogSource &source, uint32_t offset, void *buffer, uint32_t count);
    int fd = -1;                            // a file's descriptor
    const unsigned char *image = nullptr;   // or the bytes themselves
    uint32_t size = 0;                      // the length of the source
};

struct Catalog {
    CatalogSource source;
    uint8_t set_count;        // at most CATALOG_MAX_SETS
    uint32_t trailer[2];      // trailer[1] is S, the offset of the set index
    uint32_t *sets;           // set_count pairs: set number, index offset
};

// Checks the header, the trailer and the set index of `source` and loads the
// set index: a new catalog record, or NULL with errno 13 for a source that
// is no sound catalog (8 when memory runs out).
nl_catd catalog_load(const CatalogSource &source);

// A catalog over `size` bytes at `image`, which must outlive it; released
// with catalog_release.
nl_catd catalog_from_image(const void *image, size_t size);

// The text of message `number` in set `set`, in the text buffer shared with
// msg_lookup; NULL when the catalog has none or the text is unsound.
const char *catalog_text(nl_catd catd, int set, int number);

// Hands every message of the catalog to `visit`, set by set and by number
// (the text lies in the shared text buffer until the next call). False at
// the first message the lookup would not give: an index entry out of order,
// a text outside the text area or without its NUL there. The catalog
// compiler's strict reading.
using CatalogVisit = void (*)(void *context, int32_t set, int32_t number, const char *text);
bool catalog_each(nl_catd catd, CatalogVisit visit, void *context);

// Frees the record and its set index (the source stays as it is).
void catalog_release(nl_catd catd);

} // namespace norv

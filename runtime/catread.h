// Reading the catalog layout (see catalog.h) from a byte source: a file
// through its descriptor, or an image in memory. Every offset and count read
// from the source is checked before it is used. No file access of its own:
// the source's read function does the reading.
#pragma once

#include "catalog.h"

namespace norv {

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

// Frees the record and its set index (the source stays as it is).
void catalog_release(nl_catd catd);

} // namespace norv

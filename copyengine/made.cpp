// The targets of this run in a hash table keyed by made_key.
#include "copyengine/made.h"
#include "copyengine/copyrules.h"
#include "copyengine/syscopy.h"

#include "runtime/base/heap.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

// One remembered target: its made_key form, which is probed on, plus the target as spelt and its
// source, all heap copies.
struct Made {
    char *key;
    char *target;
    char *source;
};
// Capacity is 0 or a power of two, so masking with capacity - 1 wraps an index; count is the
// number of filled slots.
Made *table;
size_t capacity, count;

// The FNV-1a hash over the key's bytes.
size_t hash(const char *key)
{
    size_t h = 2166136261u;
    for (; *key; ++key)
        h = (h ^ (unsigned char)*key) * 16777619u;
    return h;
}

// Linear probing: returns the slot holding `key` or the first empty one after its home; this needs
// a nonzero capacity and an empty slot, which note_made's load limit keeps.
Made *slot(const char *key)
{
    size_t i = hash(key) & (capacity - 1);
    while (table[i].key && strcmp(table[i].key, key))
        i = (i + 1) & (capacity - 1);
    return &table[i];
}

bool grow()
{
    size_t wanted = capacity ? capacity * 2 : 256;
    Made *old = table;
    size_t old_capacity = capacity;
    table = static_cast<Made *>(malloc(wanted * sizeof *table));
    if (!table) {
        table = old;
        return false;
    }
    capacity = wanted;  // the heap's blocks come zero-filled: every slot empty
    for (size_t i = 0; i < old_capacity; ++i)
        if (old[i].key)
            *slot(old[i].key) = old[i];
    free(old);
    return true;
}

} // namespace

void note_made(const char *target, const char *source)
{
    char key[JOIN_MAX];
    // The table grows before it passes three quarters full: at capacity 256 the 193rd note (193 *
    // 4 = 772 > 768) doubles it to 512; when growing fails the note is dropped.
    if (!made_key(target, key, sizeof key) || ((count + 1) * 4 > capacity * 3 && !grow()))
        return;
    Made *m = slot(key);
    if (m->key)
        return;  // the first source stays the one it was made from
    char *k = strdup(key), *t = strdup(target), *s = strdup(source);
    if (!k || !t || !s) {
        free(k);
        free(t);
        free(s);
        return;
    }
    *m = {k, t, s};
    ++count;
}

const char *made_from(const char *target)
{
    char key[JOIN_MAX];
    if (!count || !made_key(target, key, sizeof key))
        return nullptr;
    Made *m = slot(key);
    if (!m->key)
        return nullptr;
    // A key match whose spelling differs counts only when both names reach one file.
    if (!strcmp(m->target, target))
        return m->source;
    FileIdentity a, b;
    return file_identity(m->target, &a) && file_identity(target, &b) && a == b ? m->source
                                                                              : nullptr;
}

} // namespace norv

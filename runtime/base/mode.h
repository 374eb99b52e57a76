// The mode word and the DOS attribute bits, and the mapping between them:
// file status (stat) reads a mode from attributes, and chmod, mkdir and
// open ask for the attributes of a mode. The mode word carries the DOS
// attributes in spare bits, so that a mode read and given back restores
// them. Pure: constants and arithmetic only.
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// Attribute values, as the system numbers them (FILE_ATTRIBUTE_*).
enum : uint32_t {
    A_READONLY = 0x1,
    A_HIDDEN = 0x2,
    A_SYSTEM = 0x4,
    A_DIRECTORY = 0x10,
    A_ARCHIVE = 0x20,
    A_TEMPORARY = 0x100,
    A_COMPRESSED = 0x800,
    A_OFFLINE = 0x1000,
    A_NOT_CONTENT_INDEXED = 0x2000,
};

// Mode word.
enum : uint32_t {
    S_IFMT_ = 0xF000,
    S_IFDIR_ = 0x4000,
    S_IFREG_ = 0x8000,
    S_PERM_ = 0x1FF,        // permissions: always 0777 ...
    S_WRITE_ = 0x92,        // ... less these when the file is read-only
    S_ARCHIVE = 0x200,      // the attributes, in the set-id and sticky positions ...
    S_SYSTEM = 0x400,
    S_HIDDEN = 0x800,
    S_READONLY = 0x10000,   // ... and above the type
    S_OFFLINE = 0x20000,
    S_TEMPORARY = 0x40000,
    S_COMPRESSED = 0x80000,
};
inline bool s_isdir(uint32_t mode) { return (mode & S_IFMT_) == S_IFDIR_; }
inline bool s_isreg(uint32_t mode) { return (mode & S_IFMT_) == S_IFREG_; }

// The attributes that the mode word carries in bits of their own, paired
// with those bits: both directions of the mapping read this one table.
struct ModeAttribute {
    uint32_t mode, attribute;
};
inline constexpr ModeAttribute MODE_ATTRIBUTES[] = {
    {S_ARCHIVE, A_ARCHIVE}, {S_SYSTEM, A_SYSTEM},       {S_HIDDEN, A_HIDDEN},
    {S_OFFLINE, A_OFFLINE}, {S_TEMPORARY, A_TEMPORARY}, {S_COMPRESSED, A_COMPRESSED},
};

// The mode word of a set of file attributes: a directory or a regular
// file, every permission unless read-only takes the write bits away (and
// sets S_READONLY), and each attribute of the table in its bit.
inline uint32_t attributes_to_mode(uint32_t a)
{
    uint32_t mode = ((a & A_DIRECTORY) ? S_IFDIR_ : S_IFREG_) | S_PERM_;
    if (a & A_READONLY)
        mode = (mode & ~S_WRITE_) | S_READONLY;
    for (const ModeAttribute &m : MODE_ATTRIBUTES)
        if (a & m.attribute)
            mode |= m.mode;
    return mode;
}

// The attributes that a mode asks for (open, chmod, mkdir): read-only when
// no write bit is left (S_READONLY itself is not read), the others from
// their bits. The type and the directory attribute are not the mode's to
// give.
inline uint32_t mode_to_attributes(uint32_t mode)
{
    uint32_t a = 0;
    if (!(mode & S_WRITE_))
        a |= A_READONLY;
    for (const ModeAttribute &m : MODE_ATTRIBUTES)
        if (mode & m.mode)
            a |= m.attribute;
    return a;
}

} // namespace norv

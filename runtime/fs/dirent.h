// Directory streams over the Win32 find calls. A stream lists the entries of
// one directory in the order the file system reports them, "." and ".."
// included; names come back with forward slashes, and in lower case on
// volumes whose names are folded.
#pragma once

#include "runtime/base/compat.h"

struct _WIN32_FIND_DATAA;  // the find entry behind the current name

namespace norv {

// The longest name a find call returns is 259 characters.
struct dirent {
    char d_name[260];
};

struct DIR;  // opaque; see dirent.cpp

// A new stream on a directory, or NULL with errno: 8 when memory is short,
// -2 when the path, a separator and "*.*" do not fit 260 bytes, 3 when the
// path is missing or not a directory. A bare "X:" lists the current
// directory of drive X.
DIR *opendir(const char *path);

// The next entry, valid until the next call on the stream; NULL at the end
// of the listing with errno unchanged, or NULL with errno set when the
// listing failed (a caller that walks a tree must tell the two apart);
// errno 6 for NULL.
struct dirent *readdir(DIR *dir);

// Ends the search and frees the stream: 0, or -1 with errno 6 for NULL.
int closedir(DIR *dir);

// The stream's directory as it keeps it (ending in a separator, or a bare
// "X:"), its length, and the find entry of the last name readdir returned:
// what stat_dirent needs to describe that entry without asking the system.
const char *dir_path(const DIR *dir);
size_t dir_path_length(const DIR *dir);
const _WIN32_FIND_DATAA *dir_find_data(const DIR *dir);

} // namespace norv

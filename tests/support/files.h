// Files for tests, in plain Win32 and the C++ library only, so that the unit
// tests (on the runtime) and the end-to-end harness (on the C runtime) use
// the same helpers: a scratch folder, whole-file reads and writes,
// attributes, times, file indexes, listings and the system's error text.
#pragma once

#include <windows.h>

#include <string>

namespace support {

// A fresh folder <temp>\norv_<tag>_<process>_<serial>, removed with
// everything in it (attributes cleared first) at the end of its scope.
class ScratchDir {
public:
    explicit ScratchDir(const std::string &tag);
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    std::string operator/(const std::string &name) const { return path + "\\" + name; }
    // An empty file (or a folder) named `name`, with `attributes` unless 0.
    std::string make(const std::string &name, DWORD attributes = 0, bool folder = false) const;

    const std::string path;
};

// Removes a file or a folder with everything in it.
void remove_tree(const std::string &path);

// The whole file ("" when it cannot be opened), and a whole new file.
std::string read_file(const std::string &path);
bool write_file(const std::string &path, const std::string &data);

DWORD attributes(const std::string &path);
// Read-only last: Wine keeps hidden and system only while a file is writable.
bool set_attributes(const std::string &path, DWORD attributes);

// Last write and last access times in 100 ns units; set_times sets both.
ULONGLONG write_time(const std::string &path);
ULONGLONG access_time(const std::string &path);
bool set_times(const std::string &path, ULONGLONG time);

// The file index: kept by a rename, new for a copy.
ULONGLONG file_index(const std::string &path);

// The names in a folder as listed, "." and ".." left out, one blank apart.
std::string listing(const std::string &folder);

// The system's text for a Win32 error code as the runtime prints it:
// exactly FormatMessageA's text, the blank it leaves at the end included.
std::string system_text(unsigned long code);
// "<program>: <message>: <system text>" and a line end, as a program reports.
std::string error_line(const std::string &program, const std::string &message,
                       unsigned long code);

} // namespace support

/*
 * Win32 file helpers for the tests: a uniquely named scratch folder, recursive removal, whole-file
 * reads and writes, attributes, times, file indexes, folder listings and the system's error text.
 * ScratchDir's constructor clears any leftover of its name before creating the folder, and its
 * destructor removes the folder through remove_tree. make builds its path with operator/ and then
 * calls write_file or CreateDirectoryA, then set_attributes. The only shared state is the static
 * serial counter that keeps scratch folder names apart within one process.
 */
#include "files.h"

namespace support {

namespace {

// Every share mode is granted, so handles the test holds elsewhere do not make this open fail.
// FILE_FLAG_BACKUP_SEMANTICS is needed for CreateFileA to open a folder, which lets set_times and
// file_index work on folders as well as files.
HANDLE open_existing(const std::string &path, DWORD access)
{
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Joins the two 32-bit halves into one count of 100 ns units; for example, high 1 and low 2 give
// 0x100000002.
ULONGLONG ticks(const FILETIME &t) { return (ULONGLONG)t.dwHighDateTime << 32 | t.dwLowDateTime; }

// The call's result is not checked. d starts zeroed, so when the call fills nothing, the caller
// reads the times as 0.
WIN32_FILE_ATTRIBUTE_DATA status(const std::string &path)
{
    WIN32_FILE_ATTRIBUTE_DATA d{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d);
    return d;
}

} // namespace

// The path is built in a lambda because the member is const and can only be set in the
// initializer. The process id keeps concurrent test processes apart, and the serial keeps folders
// with the same tag apart within one process: tag "cat", process 1234 and the third folder give
// <temp>norv_cat_1234_3.
ScratchDir::ScratchDir(const std::string &tag)
    : path([&] {
          static int serial;
          char temp[MAX_PATH];
          GetTempPathA(sizeof temp, temp);
          return std::string(temp) + "norv_" + tag + "_" + std::to_string(GetCurrentProcessId()) +
                 "_" + std::to_string(++serial);
      }())
{
    // Clears anything left under the same name, for example by an earlier process that had the
    // same id, so the folder starts out empty.
    remove_tree(path);
    CreateDirectoryA(path.c_str(), nullptr);
}

ScratchDir::~ScratchDir() { remove_tree(path); }

std::string ScratchDir::make(const std::string &name, DWORD attributes, bool folder) const
{
    std::string p = *this / name;
    if (folder)
        CreateDirectoryA(p.c_str(), nullptr);
    else
        write_file(p, "");
    if (attributes)
        set_attributes(p, attributes);
    return p;
}

// Accepts a file or a folder. For a file, FindFirstFileA on "path\*" fails and the loop is
// skipped; RemoveDirectoryA then fails too, and DeleteFileA removes it. Read-only is cleared
// before each delete, because a read-only entry cannot be deleted. The "." and ".." entries are
// skipped so the recursion does not climb out or loop.
void remove_tree(const std::string &path)
{
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &e);
    for (bool more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileA(h, &e)) {
        std::string name = e.cFileName, full = path + "\\" + name;
        if (!(e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(full.c_str());
        } else if (name != "." && name != "..") {
            remove_tree(full);
        }
    }
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    if (!RemoveDirectoryA(path.c_str()))
        DeleteFileA(path.c_str());
}

// Reads in 64 KiB chunks until ReadFile fails or reports 0 bytes at end of file. A path that
// cannot be opened gives "", the same as an empty file.
std::string read_file(const std::string &path)
{
    std::string data;
    HANDLE h = open_existing(path, GENERIC_READ);
    if (h == INVALID_HANDLE_VALUE)
        return data;
    char buf[65536];
    DWORD got;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got)
        data.append(buf, got);
    CloseHandle(h);
    return data;
}

// CREATE_ALWAYS replaces any existing file. For empty data, WriteFile is skipped and put stays 0,
// which equals the size 0. A short write returns false.
bool write_file(const std::string &path, const std::string &data)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    bool ok = data.empty() || WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr);
    CloseHandle(h);
    return ok && put == data.size();
}

DWORD attributes(const std::string &path) { return GetFileAttributesA(path.c_str()); }

// When read-only is asked for, every other attribute is set first while the file is still
// writable, then the full set. For example, hidden plus read-only first sets hidden alone, then
// both.
bool set_attributes(const std::string &path, DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    return SetFileAttributesA(path.c_str(), attributes) != 0;
}

ULONGLONG write_time(const std::string &path) { return ticks(status(path).ftLastWriteTime); }

ULONGLONG access_time(const std::string &path) { return ticks(status(path).ftLastAccessTime); }

// Sets last access and last write to the same value and leaves the creation time unchanged. The
// handle is not checked: on a path that cannot be opened, SetFileTime fails and false is returned.
bool set_times(const std::string &path, ULONGLONG time)
{
    HANDLE h = open_existing(path, FILE_WRITE_ATTRIBUTES);
    FILETIME ft{(DWORD)time, (DWORD)(time >> 32)};
    bool ok = SetFileTime(h, nullptr, &ft, &ft) != 0;
    CloseHandle(h);
    return ok;
}

// Access 0 is enough to query the information. If the open or the query fails, info stays zeroed
// and the index reads 0.
ULONGLONG file_index(const std::string &path)
{
    HANDLE h = open_existing(path, 0);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return (ULONGLONG)info.nFileIndexHigh << 32 | info.nFileIndexLow;
}

// Names come in the order FindNextFileA gives them, for example "a.txt sub" for one file and one
// folder.
std::string listing(const std::string &folder)
{
    std::string names;
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &f);
    for (bool more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileA(h, &f)) {
        std::string n = f.cFileName;
        if (n != "." && n != "..")
            names += (names.empty() ? "" : " ") + n;
    }
    if (h != INVALID_HANDLE_VALUE)
        FindClose(h);
    return names;
}

// The system allocates the buffer, which LocalFree releases. For a code with no text, buf stays
// null and the result is "". With FORMAT_MESSAGE_MAX_WIDTH_MASK, the text's own line breaks are
// not kept.
std::string system_text(unsigned long code)
{
    char *buf = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                       FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                   nullptr, code, 0, (LPSTR)&buf, 0, nullptr);
    std::string s = buf ? buf : "";
    LocalFree(buf);
    return s;
}

// For example, ("rm", "cannot open x", 5) gives "rm: cannot open x: " followed by code 5's system
// text and CR LF.
std::string error_line(const std::string &program, const std::string &message,
                       unsigned long code)
{
    return program + ": " + message + ": " + system_text(code) + "\r\n";
}

} // namespace support

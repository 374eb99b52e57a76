// A scratch folder of a test's own in the prefix's temporary folder, removed
// with everything in it (attributes cleared first) at the end of its scope.
#pragma once

#include <windows.h>
#include <string>
#include "runtime/fs/fsops.h"

namespace norv {

class ScratchDir {
public:
    explicit ScratchDir(const char *tag)
    {
        static int serial;
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        path = std::string(temp) + "norv_" + tag + "_" +
               std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++serial);
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~ScratchDir() { remove(path); }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    std::string operator/(const std::string &name) const { return path + "\\" + name; }
    // A file (or a folder) named `name` with `attributes` (0: as made).
    std::string make(const std::string &name, DWORD attributes = 0, bool folder = false) const
    {
        std::string p = *this / name;
        if (folder)
            CreateDirectoryA(p.c_str(), nullptr);
        else
            CloseHandle(CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        if (attributes)
            norv::set_attributes(p.c_str(), attributes);
        return p;
    }

    static void remove(const std::string &p)
    {
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        WIN32_FIND_DATAA e;
        HANDLE h = FindFirstFileA((p + "\\*").c_str(), &e);
        for (bool more = h != INVALID_HANDLE_VALUE; more; more = FindNextFileA(h, &e)) {
            std::string name = e.cFileName, full = p + "\\" + name;
            if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                if (name != "." && name != "..")
                    remove(full);
            } else {
                SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(full.c_str());
            }
        }
        if (h != INVALID_HANDLE_VALUE)
            FindClose(h);
        RemoveDirectoryA(p.c_str());
    }

    std::string path;
};

} // namespace norv

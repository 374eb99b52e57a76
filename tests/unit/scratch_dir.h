// A scratch folder of a test's own in the prefix's temporary folder,
// removed with everything in it (attributes cleared first) when the owner
// goes out of scope.
#pragma once

#include <windows.h>
#include <string>

namespace norv {

class ScratchDir {
public:
    explicit ScratchDir(const char *tag)
    {
        static int serial;
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        path_ = std::string(temp) + "norv_" + tag + "_" + std::to_string(GetCurrentProcessId()) +
                "_" + std::to_string(++serial);
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchDir() { remove(path_); }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "\\" + name; }

    // Makes a file holding `data` and gives it `attributes` (0: as made).
    std::string file(const std::string &name, DWORD attributes = 0,
                     const std::string &data = "x") const
    {
        std::string p = *this / name;
        HANDLE h = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n;
        WriteFile(h, data.data(), (DWORD)data.size(), &n, nullptr);
        CloseHandle(h);
        if (attributes)
            SetFileAttributesA(p.c_str(), attributes);
        return p;
    }
    std::string folder(const std::string &name, DWORD attributes = 0) const
    {
        std::string p = *this / name;
        CreateDirectoryA(p.c_str(), nullptr);
        if (attributes)
            SetFileAttributesA(p.c_str(), attributes);
        return p;
    }

    static void remove(const std::string &path)
    {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        WIN32_FIND_DATAA e;
        HANDLE h = FindFirstFileA((path + "\\*").c_str(), &e);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string name = e.cFileName;
                if (name == "." || name == "..")
                    continue;
                std::string full = path + "\\" + name;
                if (e.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                          FILE_ATTRIBUTE_SYSTEM))
                    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    remove(full);
                else
                    DeleteFileA(full.c_str());
            } while (FindNextFileA(h, &e));
            FindClose(h);
        }
        RemoveDirectoryA(path.c_str());
    }

private:
    std::string path_;
};

} // namespace norv

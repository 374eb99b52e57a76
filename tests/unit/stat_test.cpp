/*
 * Checks the runtime's stat family on Windows. It first tests the pure name helpers: drive numbers
 * and the Windows 95 name repairs. It then makes real files in a scratch folder and checks that
 * their attributes, times, sizes, name lengths, roots and hard links come back as the expected
 * stat fields. StatDisk gives each disk test its own folder, and its TearDown restores the
 * SF_PROGRAMS selection, so a test that widens it with stat_select_fields cannot affect the next
 * one. index_of reads a file's index through a native handle, so inode expectations are computed
 * rather than fixed.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "runtime/base/errno.h"
#include "runtime/base/platform.h"
#include "runtime/fs/stat.h"
#include "runtime/fs/fsops.h"
#include "runtime/base/win32.h"
#include "support/files.h"

namespace norv {
namespace {

TEST(StatPure, NamesAndWindows95Repairs)
{
    // Drive numbers count from 1 for A, so "d:/x" is 4 and "Z:\\" is 26. A colon after a digit and
    // a UNC name both give 0, and a name with no drive gives -1, even when it starts at the root.
    struct { const char *name; int drive; } drives[] = {
        {"d:/x", 4}, {"Z:\\", 26}, {"1:\\", 0}, {"//host/share/x", 0}, {"x", -1}, {"\\x", -1},
    };
    for (auto &r : drives)
        EXPECT_EQ(drive_number_of(r.name), r.drive) << r.name;
    // Each row gives the name passed in, the full name as produced, and what win95_repair must
    // leave in that buffer. A UNC name loses the "C:" prefix, "C:\\x\\\\" loses both trailing
    // separators, and "C:\\" stays as it is.
    struct { const char *given, *full, *repaired; } repairs[] = {
        {"\\\\host\\share", "C:\\\\host\\share", "\\\\host\\share"}, {"c:\\\\x", "C:\\\\x", "C:\\\\x"},
        {"x\\", "C:\\x\\\\", "C:\\x"}, {"\\", "C:\\", "C:\\"},
    };
    for (auto &r : repairs) {
        char full[300];
        // win95_repair edits the copy in place, so the buffer must hold the full name and its
        // terminator.
        win95_repair(r.given, strcpy(full, r.full));
        EXPECT_STREQ(full, r.repaired) << r.given;
    }
    // Root-shaped means a UNC share with nothing below it, or at most one component below a drive
    // or the root, with or without a trailing separator. Anything deeper does not count.
    for (const char *root : {"\\\\h\\s", "\\\\host\\share\\", "C:\\", "C:\\x", "C:\\x\\", "\\", "\\x\\"})
        EXPECT_TRUE(win95_root_shape(root)) << root;
    for (const char *other : {"C:\\x\\y", "\\\\h\\s\\d", "x", "\\\\h\\s\\d\\e\\"})
        EXPECT_FALSE(win95_root_shape(other)) << other;
}

// Real files in a scratch folder of the test's own.
class StatDisk : public testing::Test {
protected:
    support::ScratchDir scratch{"stat"};
    const std::string dir = scratch.path;
    void TearDown() override { stat_select_fields(SF_PROGRAMS); }
    std::string make(const std::string &name, DWORD attributes = 0, bool folder = false)
    {
        return scratch.make(name, attributes, folder);
    }
    static uint32_t index_of(const std::string &p)
    {
        // Access 0 asks for no data rights, and share mode 7 lets others read, write and delete.
        // FILE_FLAG_BACKUP_SEMANTICS lets a directory such as "C:\\" be opened. If the open fails,
        // the zeroed info makes the result 0.
        ScopedHandle h(CreateFileA(p.c_str(), 0, 7, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info = {};
        GetFileInformationByHandle(h.get(), &info);
        // Only the low word of the index is returned, and callers cut it further to 16 bits to
        // match st_ino.
        return info.nFileIndexLow;
    }
};

// Wine keeps read-only, hidden and system of files and hidden and system of
// directories; the other rows are checked on computed values (ModeTable).
TEST_F(StatDisk, ModesFromRealAttributes)
{
    // Each mode is the regular-file (0x8000) or directory (0x4000) type, plus permissions 0777, or
    // 0555 for read-only. The other high bits in each row come with the attribute that row sets.
    struct { const char *name; DWORD attributes; bool folder; uint32_t mode; } rows[] = {
        {"plain", 0, false, 0x81FF},    {"ro", 0x1, false, 0x816D | 0x10000},
        {"hid", 0x2, false, 0x89FF},    {"sys", 0x4, false, 0x85FF},
        {"dir", 0, true, 0x41FF},       {"hdir", 0x2, true, 0x49FF},   {"sdir", 0x4, true, 0x45FF},
    };
    for (auto &r : rows) {
        std::string p = make(r.name, r.attributes, r.folder);
        struct stat st;
        ASSERT_EQ(stat(p.c_str(), &st), 0) << r.name;
        EXPECT_EQ(st.st_mode & ~0x200u, r.mode) << r.name;  // archive is the platform's
        EXPECT_EQ(st.st_nlink, 1);
        // st_dev is the file's own drive letter as a number, with A as 1.
        EXPECT_EQ(st.st_dev, uint32_t(toupper(p[0]) - 'A' + 1));
    }
    // A relative name takes the current directory's drive.
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    // The old directory is put back right after the stat call and before any check, so the rest of
    // the run keeps its working directory.
    SetCurrentDirectoryA(dir.c_str());
    struct stat st = {};
    EXPECT_EQ(stat("plain", &st), 0);
    SetCurrentDirectoryA(saved);
    EXPECT_EQ(st.st_dev, uint32_t(toupper(dir[0]) - 'A' + 1));
}

TEST_F(StatDisk, TimesAndSizes)
{
    // Each row sets all three file times to one calendar time. 1980-01-01 00:00:00 reads as
    // 315532800. 03:14:09 in 2038 reads as its even second, 2147483648. The last even second of
    // 2107 still comes through, and a time in 2200 comes back as 315532800.
    struct { WORD y, m, d, h, mi, s; time_t want; } rows[] = {
        {1980, 1, 1, 0, 0, 0, 315532800},     {2038, 1, 19, 3, 14, 9, 2147483648},  // the even second
        {2107, 12, 31, 23, 59, 58, 4354819198}, {2200, 6, 1, 0, 0, 0, 315532800},   // out of range
    };
    std::string p = make("timed");
    for (auto &r : rows) {
        SYSTEMTIME t = {r.y, r.m, 0, r.d, r.h, r.mi, r.s, 0};
        FILETIME ft;
        SystemTimeToFileTime(&t, &ft);
        // SetFileTime needs only FILE_WRITE_ATTRIBUTES. The handle is closed at the end of each
        // pass, before the next row reopens the file.
        ScopedHandle f(CreateFileA(p.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(SetFileTime(f.get(), &ft, &ft, &ft));
        struct stat st;
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, r.want) << r.y;
        EXPECT_EQ(st.st_atime, r.want) << r.y;
        EXPECT_EQ(st.st_ctime, r.want) << r.y;
    }
    // A sparse file of 5 GiB reports its whole size.
    ScopedHandle h(CreateFileA((dir + "\\big").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    LARGE_INTEGER at;
    // 5 << 30 is 5,368,709,120 bytes, beyond 32 bits, so st_size must carry the high part as well.
    at.QuadPart = 5ll << 30;
    ASSERT_TRUE(SetFilePointerEx(h.get(), at, nullptr, FILE_BEGIN) && SetEndOfFile(h.get()));
    h.reset();
    struct stat st;
    ASSERT_EQ(stat((dir + "\\big").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 5ull << 30);
}

TEST_F(StatDisk, NamesThatNameNothing)
{
    // A 259-character directory name, and longer names below it.
    std::string p = dir;
    // Example with a 40-character folder: 100 d's bring the path to 141, another 100 bring it to
    // 242, and the last component takes 16 to reach 259.
    while (p.size() < 259) {
        size_t remaining = 259 - p.size(), length = std::min<size_t>(remaining - 1, 100);
        // With 102 left, a 100-character component would leave 1, room only for a separator.
        // Taking 99 leaves 2, so the last pass adds a one-letter name.
        length -= remaining - length == 2;  // no empty last component
        p += '\\';
        p.append(length, 'd');
        CreateDirectoryA(p.c_str(), nullptr);
    }
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_TRUE(s_isdir(st.st_mode));
    std::string n260 = p + "e", n261 = p + "ef";
    // n260 and n261 go one and two characters past the 259 that stat accepted. A null name gives
    // errno 1, an empty one gives 2, and so do wildcard names, even when a file matches them.
    struct { const char *name; int err; } rows[] = {
        {n260.c_str(), E_NAMETOOLONG}, {n261.c_str(), E_NAMETOOLONG}, {nullptr, 1}, {"", 2},
        {"C:\\windows\\win*", 2},  // matches win.ini, yet names nothing
        {"C:\\windows\\win.in?", 2}, {"C:\\no such file", 2},
    };
    for (auto &r : rows) {
        errno = 0;
        EXPECT_EQ(stat(r.name, &st), -1) << (r.name ? strlen(r.name) : 0);
        EXPECT_EQ(errno, r.err) << (r.name ? strlen(r.name) : 0);
    }
    EXPECT_EQ(file_exists("C:\\windows"), 1);
    EXPECT_EQ(file_exists("C:\\no such file"), 0);
}

TEST_F(StatDisk, RootsAndTrailingSeparators)
{
    struct stat st;
    ASSERT_EQ(stat("C:\\", &st), 0);
    EXPECT_TRUE(s_isdir(st.st_mode));
    // Drive C is number 3.
    EXPECT_EQ(st.st_dev, 3u);
    if (is_win95()) {
        // On Windows 95 a root gets fixed values: inode 2 and times of 1980-01-01 00:00:00.
        EXPECT_EQ(st.st_ino, 2);
        EXPECT_EQ(st.st_mtime, 315532800);
        EXPECT_EQ(st.st_ctime, 315532800);
    } else {
        EXPECT_EQ(st.st_ino, uint16_t(index_of("C:\\")));  // from the open handle
        EXPECT_GT(st.st_mtime, 315532800);
    }
    // A trailing separator after an existing directory still names that directory.
    ASSERT_EQ(stat((make("sub", 0, true) + "\\").c_str(), &st), 0);
    EXPECT_TRUE(s_isdir(st.st_mode));
}

TEST_F(StatDisk, LinkSelectionOnlyWhenAskedOnNT)
{
    std::string a = make("a");
    // b becomes a second name for a, so the file has two links.
    ASSERT_TRUE(CreateHardLinkA((dir + "\\b").c_str(), a.c_str(), nullptr));
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1);  // the programs' word selects no links
    EXPECT_EQ(st.st_ino, 3);
    stat_select_fields(SF_PROGRAMS | SF_INDEX);
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    // With SF_INDEX the link count and index come from the native file information, but only off
    // Windows 95.
    EXPECT_EQ(st.st_nlink, is_win95() ? 1 : 2);
    EXPECT_EQ(st.st_ino, is_win95() ? 3 : uint16_t(index_of(a)));  // the native query
}

TEST_F(StatDisk, DirectoryEntries)
{
    std::string p = make("entry.txt", FILE_ATTRIBUTE_HIDDEN);
    WIN32_FIND_DATAA entry;
    FindClose(FindFirstFileA(p.c_str(), &entry));
    std::string prefix = dir + "\\";
    struct stat from_entry, from_name;
    // stat_dirent joins the prefix and the entry's name, and must report the same mode and time as
    // stat on the full name, while its st_dev comes back 0.
    ASSERT_EQ(stat_dirent(prefix.c_str(), prefix.size(), &entry, &from_entry), 0);
    ASSERT_EQ(stat(p.c_str(), &from_name), 0);
    EXPECT_EQ(from_entry.st_mode, from_name.st_mode);
    EXPECT_EQ(from_entry.st_mtime, from_name.st_mtime);
    EXPECT_EQ(from_entry.st_dev, 0u);
    // The prefix and the entry's name together make exactly 259 characters, which stat_dirent
    // refuses with E_NAMETOOLONG.
    std::string deep(258 - strlen(entry.cFileName) + 1, 'x');
    errno = 0;
    EXPECT_EQ(stat_dirent(deep.c_str(), deep.size(), &entry, &from_entry), -1);
    EXPECT_EQ(errno, E_NAMETOOLONG);
}

} // namespace
} // namespace norv

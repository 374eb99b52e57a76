#include <gtest/gtest.h>
#include <algorithm>
#include <string>

#include "runtime/devname.h"
#include "runtime/errno.h"
#include "runtime/path.h"
#include "runtime/platform.h"
#include "runtime/stat.h"
#include "runtime/win32.h"

namespace norv {
namespace {

uint16_t dos_date(int y, int m, int d) { return uint16_t((y - 1980) << 9 | m << 5 | d); }
uint16_t dos_time(int h, int mi, int s) { return uint16_t(h << 11 | mi << 5 | s / 2); }

// Days since 1970 of a civil date, counted from the Gregorian rules alone.
int64_t oracle_days(int y, int m, int d)
{
    int64_t days = 0;
    for (int year = 1970; year < y; ++year)
        days += (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 366 : 365;
    static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    for (int month = 1; month < m; ++month)
        days += month_days[month - 1] + (month == 2 && leap);
    return days + d - 1;
}

TEST(StatTime, DosDatesAgainstTheCalendar)
{
    struct { int y, m, d, h, mi, s; time_t want; } rows[] = {
        {1980, 1, 1, 0, 0, 0, 315532800},
        {2038, 1, 19, 3, 14, 6, 2147483646},
        {2038, 1, 19, 3, 14, 8, 2147483648},  // past signed 32 bits
        {2100, 2, 28, 12, 0, 0, 4107499200},
        {2100, 3, 1, 0, 0, 0, 4107542400},    // 2100 has no February 29
        {2107, 12, 31, 23, 59, 58, 4354819198},
        {2000, 3, 1, 0, 0, 0, 951868800},
    };
    for (auto &r : rows)
        EXPECT_EQ(dos_to_unix_time(dos_date(r.y, r.m, r.d), dos_time(r.h, r.mi, r.s)), r.want)
            << r.y << "-" << r.m << "-" << r.d;
    // Every day of the range.
    static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int y = 1980; y <= 2107; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= month_days[m - 1]; ++d) {
                if (m == 2 && d == 29 && !(y % 4 == 0 && y != 2100))
                    continue;
                ASSERT_EQ(dos_to_unix_time(dos_date(y, m, d), 0), oracle_days(y, m, d) * 86400)
                    << y << "-" << m << "-" << d;
            }
}

TEST(StatTime, DosRangeOfFileTimes)
{
    const uint64_t unit = 10000000, y1980 = 119600064000000000ull;
    const uint64_t y2108 = 159992928000000000ull;
    EXPECT_FALSE(filetime_in_dos_range(0));
    EXPECT_FALSE(filetime_in_dos_range(y1980 - 1));
    EXPECT_TRUE(filetime_in_dos_range(y1980));
    EXPECT_TRUE(filetime_in_dos_range(y2108 - unit));
    EXPECT_FALSE(filetime_in_dos_range(y2108));
}

TEST(StatMode, AttributeTable)
{
    struct { uint32_t attributes, mode; } rows[] = {
        {0x80, 0x81FF},                         // normal file: 0777
        {0x01, 0x8000 | 0555 | 0x10000},        // read-only
        {0x21, 0x8000 | 0555 | 0x10000 | 0x200},
        {0x02, 0x81FF | 0x800},                 // hidden
        {0x04, 0x81FF | 0x400},                 // system
        {0x10, 0x41FF},                         // directory
        {0x16, 0x41FF | 0x800 | 0x400},
        {0x11, 0x4000 | 0555 | 0x10000},
        {0x1000, 0x81FF | 0x20000},             // offline
        {0x100, 0x81FF | 0x40000},              // temporary
        {0x800, 0x81FF | 0x80000},              // compressed
    };
    for (auto &r : rows) {
        EXPECT_EQ(attributes_to_mode(r.attributes), r.mode) << std::hex << r.attributes;
        // chmod and open give the same attributes back.
        EXPECT_EQ(mode_to_attributes(r.mode), r.attributes & ~0x90u) << std::hex << r.attributes;
    }
}

TEST(StatPure, DriveNumbers)
{
    struct { const char *name; int drive; } rows[] = {
        {"d:/x", 4}, {"A:", 1}, {"Z:\\", 26}, {"1:\\", 0},
        {"//host/share/x", 0}, {"\\\\h\\s", 0}, {"x", -1}, {"\\x", -1}, {"", -1},
    };
    for (auto &r : rows)
        EXPECT_EQ(drive_number_of(r.name), r.drive) << r.name;
}

TEST(StatPure, Windows95Repairs)
{
    struct { const char *given, *full, *repaired; } rows[] = {
        {"\\\\host\\share", "C:\\\\host\\share", "\\\\host\\share"},
        {"c:\\\\x", "C:\\\\x", "C:\\\\x"},  // the drive was given
        {"x\\", "C:\\x\\\\", "C:\\x"},
        {"\\", "C:\\", "C:\\"},              // never below three characters
    };
    for (auto &r : rows) {
        char full[300];
        strcpy(full, r.full);
        win95_repair(r.given, full);
        EXPECT_STREQ(full, r.repaired) << r.given;
    }
    struct { const char *name; bool root; } shapes[] = {
        {"\\\\h\\s", true}, {"\\\\host\\share\\", true}, {"C:\\", true}, {"C:\\x", true},
        {"C:\\x\\", true}, {"\\", true}, {"\\x\\", true},
        {"C:\\x\\y", false}, {"\\\\h\\s\\d", false}, {"x", false}, {"\\\\h\\s\\d\\e\\", false},
    };
    for (auto &s : shapes)
        EXPECT_EQ(win95_root_shape(s.name), s.root) << s.name;
}

void remove_tree(const std::string &path)
{
    WIN32_FIND_DATAA e;
    HANDLE h = FindFirstFileA((path + "\\*").c_str(), &e);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string name = e.cFileName, full = path + "\\" + name;
            if (name == "." || name == "..")
                continue;
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(h, &e));
        FindClose(h);
    }
    RemoveDirectoryA(path.c_str());
}

// Status of real files in a scratch folder of the test's own.
class StatDisk : public testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        dir = std::string(temp) + "norv_stat_" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(dir.c_str(), nullptr);
        stat_select_fields(SF_PROGRAMS);
    }
    void TearDown() override
    {
        stat_select_fields(SF_PROGRAMS);
        remove_tree(dir);
    }
    std::string make(const std::string &name, DWORD attributes = 0, bool folder = false)
    {
        std::string p = dir + "\\" + name;
        if (folder) {
            CreateDirectoryA(p.c_str(), nullptr);
        } else {
            HANDLE h = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            DWORD n;
            WriteFile(h, "hello", 5, &n, nullptr);
            CloseHandle(h);
        }
        if (attributes)
            SetFileAttributesA(p.c_str(), attributes);
        return p;
    }
    static void set_write_time(const std::string &p, int y, int m, int d, int h, int mi, int s)
    {
        SYSTEMTIME st = {WORD(y), WORD(m), 0, WORD(d), WORD(h), WORD(mi), WORD(s), 0};
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
        HANDLE f = CreateFileA(p.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        SetFileTime(f, &ft, &ft, &ft);
        CloseHandle(f);
    }
};

// Wine keeps read-only, hidden and system of files and hidden and system of
// directories; the other rows are checked on computed values above.
TEST_F(StatDisk, ModesFromRealAttributes)
{
    struct { const char *name; DWORD attributes; bool folder; uint32_t mode; } rows[] = {
        {"plain", 0, false, 0x81FF | 0x200},
        {"ro", FILE_ATTRIBUTE_READONLY, false, 0x8000 | 0555 | 0x10000 | 0x200},
        {"hid", FILE_ATTRIBUTE_HIDDEN, false, 0x81FF | 0x200 | 0x800},
        {"sys", FILE_ATTRIBUTE_SYSTEM, false, 0x81FF | 0x200 | 0x400},
        {"dir", 0, true, 0x41FF},
        {"hdir", FILE_ATTRIBUTE_HIDDEN, true, 0x41FF | 0x800},
        {"sdir", FILE_ATTRIBUTE_SYSTEM, true, 0x41FF | 0x400},
    };
    for (auto &r : rows) {
        std::string p = make(r.name, r.attributes, r.folder);
        struct stat st;
        ASSERT_EQ(stat(p.c_str(), &st), 0) << r.name;
        // Archive comes and goes with the platform; everything else must match.
        EXPECT_EQ(st.st_mode & ~0x200u, r.mode & ~0x200u) << r.name << std::hex << " " << st.st_mode;
        EXPECT_EQ(st.st_uid, 0);
        EXPECT_EQ(st.st_nlink, 1);
        EXPECT_EQ(st.st_size, r.folder ? 0u : 5u);
        EXPECT_EQ(st.st_dev, uint32_t(toupper(p[0]) - 'A' + 1));
        if (r.attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesA(p.c_str(), 0);
    }
}

TEST_F(StatDisk, TimesThroughTheDosConversion)
{
    struct { int y, m, d, h, mi, s; time_t want; } rows[] = {
        {1980, 1, 1, 0, 0, 0, 315532800},
        {2038, 1, 19, 3, 14, 9, 2147483648},  // odd second: the even one before
        {2107, 12, 31, 23, 59, 58, 4354819198},
        {2200, 6, 1, 0, 0, 0, 315532800},     // past the DOS range, on every platform
        {1979, 12, 31, 0, 0, 0, 315532800},
    };
    std::string p = make("timed");
    for (auto &r : rows) {
        set_write_time(p, r.y, r.m, r.d, r.h, r.mi, r.s);
        struct stat st;
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtime, r.want) << r.y;
        EXPECT_EQ(st.st_atime, r.want) << r.y;
        EXPECT_EQ(st.st_ctime, r.want) << r.y;
    }
}

TEST_F(StatDisk, WholeSizeOfALargeSparseFile)
{
    std::string p = dir + "\\big";
    HANDLE h = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    LARGE_INTEGER at;
    at.QuadPart = 5ll << 30;
    ASSERT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(h));
    CloseHandle(h);
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 5ull << 30);
}

TEST_F(StatDisk, NamesThatNameNothing)
{
    struct stat st;
    struct { const char *name; int err; } rows[] = {
        {nullptr, 1}, {"", 2},
        {"C:\\windows\\win*", 2},  // matches win.ini on disk, yet names nothing
        {"C:\\windows\\win.in?", 2},
        {"C:\\no such file", 2},
    };
    for (auto &r : rows) {
        errno = 0;
        EXPECT_EQ(stat(r.name, &st), -1) << (r.name ? r.name : "(null)");
        EXPECT_EQ(errno, r.err) << (r.name ? r.name : "(null)");
    }
    EXPECT_EQ(file_exists("C:\\windows"), 1);
    EXPECT_EQ(file_exists("C:\\no such file"), 0);
}

TEST_F(StatDisk, NamesOf259To261Characters)
{
    // A directory whose full name has 259 characters: its lookup adds a
    // separator, which must still fit.
    std::string p = dir;
    while (p.size() < 259) {
        size_t remaining = 259 - p.size(), length = std::min<size_t>(remaining - 1, 100);
        if (remaining - (length + 1) == 1)
            --length;  // no empty last component
        p += '\\';
        p.append(length, 'd');
        CreateDirectoryA(p.c_str(), nullptr);
    }
    ASSERT_EQ(p.size(), 259u);
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_TRUE(s_isdir(st.st_mode));
    std::string longer = p.substr(0, p.size() - 1) + "ef";
    for (const std::string &name : {longer, longer + "g"}) {
        errno = 0;
        EXPECT_EQ(stat(name.c_str(), &st), -1);
        EXPECT_EQ(errno, E_NAMETOOLONG) << name.size();
    }
}

TEST_F(StatDisk, RootsAndTrailingSeparators)
{
    struct stat st;
    ASSERT_EQ(stat("C:\\", &st), 0);
    EXPECT_TRUE(s_isdir(st.st_mode));
    EXPECT_EQ(st.st_dev, 3u);
    EXPECT_EQ(st.st_size, 0u);
    if (is_win95()) {
        EXPECT_EQ(st.st_ino, 2);
        EXPECT_EQ(st.st_mtime, 315532800);
        EXPECT_EQ(st.st_atime, 315532800);
        EXPECT_EQ(st.st_ctime, 315532800);
    } else {
        // The open handle's index.
        HANDLE h = CreateFileA("C:\\", 0, 7, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        BY_HANDLE_FILE_INFORMATION info;
        ASSERT_TRUE(GetFileInformationByHandle(h, &info));
        CloseHandle(h);
        EXPECT_EQ(st.st_ino, uint16_t(info.nFileIndexLow));
        EXPECT_GT(st.st_mtime, 315532800);
    }
    std::string d = make("sub", 0, true);
    ASSERT_EQ(stat((d + "\\").c_str(), &st), 0);
    EXPECT_TRUE(s_isdir(st.st_mode));
}

TEST_F(StatDisk, DriveOfRelativeNames)
{
    char saved[MAX_PATH];
    GetCurrentDirectoryA(sizeof saved, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(dir.c_str()));
    make("rel");
    struct stat st;
    int r = stat("rel", &st);
    SetCurrentDirectoryA(saved);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(st.st_dev, uint32_t(toupper(dir[0]) - 'A' + 1));
}

TEST_F(StatDisk, LinkSelectionOnlyWhenAskedOnNT)
{
    std::string a = make("a"), b = dir + "\\b";
    ASSERT_TRUE(CreateHardLinkA(b.c_str(), a.c_str(), nullptr));
    struct stat st;
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1);  // the programs' word selects no links
    EXPECT_EQ(st.st_ino, 3);
    stat_select_fields(SF_PROGRAMS | SF_INDEX);
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    if (is_win95()) {
        EXPECT_EQ(st.st_nlink, 1);
        EXPECT_EQ(st.st_ino, 3);
    } else {
        HANDLE h = CreateFileA(a.c_str(), 0, 7, nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION info;
        ASSERT_TRUE(GetFileInformationByHandle(h, &info));
        CloseHandle(h);
        EXPECT_EQ(st.st_nlink, 2);
        EXPECT_EQ(st.st_ino, uint16_t(info.nFileIndexLow));  // from the native query
    }
}

TEST_F(StatDisk, DirectoryEntries)
{
    std::string p = make("entry.txt", FILE_ATTRIBUTE_HIDDEN);
    set_write_time(p, 2001, 2, 3, 4, 5, 6);
    WIN32_FIND_DATAA entry;
    HANDLE h = FindFirstFileA(p.c_str(), &entry);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FindClose(h);
    std::string prefix = dir + "\\";
    struct stat from_entry, from_name;
    ASSERT_EQ(stat_dirent(prefix.c_str(), prefix.size(), &entry, &from_entry), 0);
    ASSERT_EQ(stat(p.c_str(), &from_name), 0);
    EXPECT_EQ(from_entry.st_mode, from_name.st_mode);
    EXPECT_EQ(from_entry.st_size, 5u);
    EXPECT_EQ(from_entry.st_mtime, from_name.st_mtime);
    EXPECT_EQ(from_entry.st_dev, 0u);
    std::string deep(258 - strlen(entry.cFileName) + 1, 'x');
    errno = 0;
    EXPECT_EQ(stat_dirent(deep.c_str(), deep.size(), &entry, &from_entry), -1);
    EXPECT_EQ(errno, E_NAMETOOLONG);
}

} // namespace
} // namespace norv

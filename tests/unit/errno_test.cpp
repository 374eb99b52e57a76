/*
 * Tests strerror and the mapping of system error codes to errno. The SystemText fixture replaces
 * the program's own import slots for FormatMessageA, LoadLibraryExA and LocalFree with recording
 * hooks. Each test can then see which system calls strerror makes, with which flags, and which
 * buffers it frees. Negative numbers get the runtime's own texts; positive ones come from the
 * system table or from a message module chosen by code range, and each call frees the text the
 * previous call got. The hooks reach the fixture's record through the global seen, which SetUp
 * sets and TearDown clears.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include "runtime/base/errno.h"
#include "runtime/msg/strerror.h"

// The test program's own import slots. Replacing a slot routes every call
// the runtime makes to that function through the test, which shows which
// system calls strerror really makes.
#ifdef _WIN64
#define IMPORT_SLOT_STDCALL(name, bytes) __asm__("__imp_" #name)
#else
// 32-bit stdcall import symbols carry a leading underscore and the size of the arguments in bytes:
// 7 four-byte arguments give FormatMessageA@28.
#define IMPORT_SLOT_STDCALL(name, bytes) __asm__("__imp__" #name "@" #bytes)
#endif
extern "C" {
extern void *slot_FormatMessageA IMPORT_SLOT_STDCALL(FormatMessageA, 28);
extern void *slot_LoadLibraryExA IMPORT_SLOT_STDCALL(LoadLibraryExA, 12);
extern void *slot_LocalFree IMPORT_SLOT_STDCALL(LocalFree, 4);
}

namespace norv {
namespace {

// Puts `replacement` into an import slot for the lifetime of the object.
class ImportHook {
public:
    // The slot lives in the import table, which may be read-only, so its protection is changed
    // before writing.
    ImportHook(void **slot, void *replacement) : slot_(slot)
    {
        DWORD old;
        VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &old);
        saved_ = *slot_;
        *slot_ = replacement;
    }
    ~ImportHook() { *slot_ = saved_; }
    // The saved pointer is the real function, which each hook calls so that the runtime keeps
    // working.
    void *original() const { return saved_; }

private:
    void **slot_;
    void *saved_;
};

struct FormatCall {
    DWORD flags;
    const void *source;
    DWORD id;
    DWORD language;
    std::vector<std::string> inserts;
};

struct LoadCall {
    std::string name;
    DWORD flags;
};

// What the hooked functions saw.
struct Seen {
    std::vector<FormatCall> formats;
    std::vector<LoadCall> loads;
    std::vector<void *> freed;
    decltype(&FormatMessageA) real_format;
    decltype(&LoadLibraryExA) real_load;
    decltype(&LocalFree) real_free;
} *seen;

DWORD WINAPI format_hook(DWORD flags, LPCVOID source, DWORD id, DWORD language, LPSTR buffer,
                         DWORD size, va_list *args)
{
    FormatCall call{flags, source, id, language, {}};
    // args is reinterpreted as an array of string pointers, the form in which strerror passes its
    // inserts; three are read when it is non-null.
    const char *const *inserts = reinterpret_cast<const char *const *>(args);
    for (int i = 0; inserts && i < 3; ++i)
        call.inserts.push_back(inserts[i]);
    seen->formats.push_back(call);
    // The call is forwarded, so strerror still gets the genuine system text.
    return seen->real_format(flags, source, id, language, buffer, size, args);
}

HMODULE WINAPI load_hook(LPCSTR name, HANDLE file, DWORD flags)
{
    seen->loads.push_back({name, flags});
    return seen->real_load(name, file, flags);
}

HLOCAL WINAPI free_hook(HLOCAL block)
{
    seen->freed.push_back(block);
    return seen->real_free(block);
}

class SystemText : public testing::Test {
protected:
    Seen record;
    // Members are built in order, so record exists before any hook goes in and outlives their
    // removal; the hooks are in place from construction, before SetUp runs.
    ImportHook format{&slot_FormatMessageA, reinterpret_cast<void *>(format_hook)};
    ImportHook load{&slot_LoadLibraryExA, reinterpret_cast<void *>(load_hook)};
    ImportHook local_free{&slot_LocalFree, reinterpret_cast<void *>(free_hook)};

    void SetUp() override
    {
        record.real_format = reinterpret_cast<decltype(&FormatMessageA)>(format.original());
        record.real_load = reinterpret_cast<decltype(&LoadLibraryExA)>(load.original());
        record.real_free = reinterpret_cast<decltype(&LocalFree)>(local_free.original());
        seen = &record;
    }
    void TearDown() override
    {
        strerror(-1);  // release the last system text while the hook still records
        seen = nullptr;
    }
};

// The system's own text for a code, as the reporters should show it: exactly
// what FormatMessageA gives, trailing blank included.
std::string system_message(DWORD code)
{
    char *text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                             nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    // n is the text length. With n = 0 the result is empty, which the callers treat as the code
    // having no system text.
    std::string s = n ? std::string(text, n) : std::string();
    LocalFree(text);
    return s;
}

const DWORD EXPECTED_FLAGS = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                             FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK;

TEST_F(SystemText, NegativeNumbersNeverAskTheSystem)
{
    // -1 to -9 each have a fixed text. Lower numbers fall back to the number shown as unsigned
    // 32-bit hex, so -10 appears as fffffff6.
    for (int n = -1; n >= -9; --n)
        EXPECT_NE(strerror(n)[0], 0) << n;
    EXPECT_STREQ(strerror(-8), "directory not empty");
    EXPECT_STREQ(strerror(-10), "Unknown error #fffffff6");
    EXPECT_STREQ(strerror(INT_MIN), "Unknown error #80000000");
    // No FormatMessageA call was recorded for any negative number.
    EXPECT_TRUE(record.formats.empty());
}

TEST_F(SystemText, PositiveNumbersTakeTheSystemTextAsItIs)
{
    for (int code : {2, 3, 5, 32, 183}) {
        std::string want = system_message(DWORD(code));
        ASSERT_FALSE(want.empty()) << code;
        record.formats.clear();
        std::string got = strerror(code);
        EXPECT_EQ(got, want) << code;
        // The max-width flag keeps the system text on one line, so no CR or LF may remain.
        EXPECT_EQ(got.find_first_of("\r\n"), std::string::npos) << code;
        ASSERT_EQ(record.formats.size(), 1u);
        const FormatCall &call = record.formats[0];
        EXPECT_EQ(call.flags, EXPECTED_FLAGS);
        EXPECT_EQ(call.source, nullptr);
        EXPECT_EQ(call.id, DWORD(code));
        EXPECT_EQ(call.language, 0u);
        // strerror passes the three strings "%1", "%2" and "%3" as arguments, even though inserts
        // are ignored.
        EXPECT_EQ(call.inserts, (std::vector<std::string>{"%1", "%2", "%3"}));
    }
    EXPECT_TRUE(record.loads.empty()) << "no message module below 2100";
}

TEST_F(SystemText, BlockSizeErrorHasAFixedTextAndNeverAsksTheSystem)
{
    // Code 1106 has a text of the runtime's own, and the system is not called for it.
    EXPECT_STREQ(strerror(1106), "Unsupported block size on write, or incorrect block size on read");
    EXPECT_TRUE(record.formats.empty());
    EXPECT_TRUE(record.loads.empty());
}

TEST_F(SystemText, NetworkAndInternetCodesLoadTheirMessageModule)
{
    struct {
        int code;
        const char *module;
    } cases[] = {{2099, nullptr},        {2100, "netmsg.dll"},   {2150, "netmsg.dll"},
                 {2999, "netmsg.dll"},   {3000, nullptr},        {9999, nullptr},
                 {10000, "wsock32.dll"}, {10054, "wsock32.dll"}, {11999, "wsock32.dll"},
                 {12000, "wininet.dll"}, {12002, "wininet.dll"}, {INT_MAX, "wininet.dll"}};
    // Codes 2100..2999 load netmsg.dll, 10000..11999 wsock32.dll and 12000 up wininet.dll, each as
    // a data file; codes in between and below need no module.
    for (const auto &c : cases) {
        record.loads.clear();
        record.formats.clear();
        strerror(c.code);
        if (!c.module) {
            EXPECT_TRUE(record.loads.empty()) << c.code;
            continue;
        }
        ASSERT_EQ(record.loads.size(), 1u) << c.code;
        EXPECT_EQ(record.loads[0].name, c.module) << c.code;
        EXPECT_EQ(record.loads[0].flags, DWORD(LOAD_LIBRARY_AS_DATAFILE)) << c.code;
        // A module that loaded is searched as well as the system table.
        ASSERT_EQ(record.formats.size(), 1u);
        HMODULE loaded = GetModuleHandleA(c.module);
        DWORD flags = record.formats[0].flags;
        // A non-null source means the module loaded and is searched with FROM_HMODULE. Without it
        // only the system table is used, which the test accepts only if the module is absent from
        // the process.
        if (record.formats[0].source) {
            EXPECT_EQ(flags, EXPECTED_FLAGS | FORMAT_MESSAGE_FROM_HMODULE) << c.code;
        } else {
            EXPECT_EQ(flags, EXPECTED_FLAGS) << c.code << " module not present";
            EXPECT_EQ(loaded, nullptr);
        }
    }
}

TEST_F(SystemText, CodeWithoutAnyTextIsUnknownError)
{
    // A code with no text anywhere gives the constant "Unknown error".
    EXPECT_STREQ(strerror(0x2000ABCD), "Unknown error");
    EXPECT_STREQ(strerror(9999), "Unknown error");
    strerror(2);
    EXPECT_EQ(record.freed.size(), 0u) << "the constant text is never released";
}

TEST_F(SystemText, NextCallReleasesThePreviousText)
{
    // The returned pointer is the buffer FormatMessageA allocated, and it is kept until the next
    // call. That call frees exactly this pointer, even when it asks about a negative number.
    const char *first = strerror(2);
    ASSERT_EQ(record.formats.size(), 1u);
    EXPECT_TRUE(record.freed.empty());
    const char *second = strerror(3);
    ASSERT_EQ(record.freed.size(), 1u);
    EXPECT_EQ(record.freed[0], first);
    strerror(-8);
    ASSERT_EQ(record.freed.size(), 2u);
    EXPECT_EQ(record.freed[1], second);
    strerror(-7);
    EXPECT_EQ(record.freed.size(), 2u) << "nothing held, nothing released";
}

TEST(ErrorNumbers, FiveCodesAreRemappedAndTheRestKept)
{
    const struct {
        DWORD code;
        int mapped;
    } cases[] = {
        {ERROR_INVALID_NAME, 2},  {ERROR_BAD_PATHNAME, 2}, {ERROR_FILENAME_EXCED_RANGE, -2},
        {ERROR_DIRECTORY, 3},     {ERROR_FILE_EXISTS, 183}, {ERROR_ACCESS_DENIED, 5},
        {ERROR_ALREADY_EXISTS, 183}, {0x2000ABCD, 0x2000ABCD},
    };
    // ERROR_FILENAME_EXCED_RANGE maps to -2, one of the runtime's own numbers. The last three rows
    // show that codes not remapped pass through unchanged.
    for (const auto &c : cases) {
        SetLastError(c.code);
        errno = 12345;
        // errno_from_win32 returns -1 in each case and sets errno from GetLastError; the preset
        // 12345 shows up if errno was not written.
        EXPECT_EQ(errno_from_win32(), -1) << c.code;
        EXPECT_EQ(errno, c.mapped) << c.code;
    }
}

TEST(ErrorNumbers, InvalidNameReportsTheFileNotFoundText)
{
    // '<' and '|' are not allowed in file names, so CreateFileA fails with an invalid-name code,
    // which is reported as 2 and shown with the text for code 2.
    HANDLE h = CreateFileA("a<b|c", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_EQ(h, INVALID_HANDLE_VALUE);
    errno_from_win32();
    EXPECT_EQ(errno, 2);
    EXPECT_EQ(std::string(strerror(errno)), system_message(2));
}

} // namespace
} // namespace norv

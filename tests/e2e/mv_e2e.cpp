// mv run as a real program (as an unprivileged user, so read-only files and
// folders really refuse): exact diagnostics and statuses, and that no
// failure leaves the user without the source or the old target. Moves
// across drives use drive letters of the test's own prefix (links in its
// dosdevices folder): rename decides "another drive" from the letters, so
// two letters on one Linux file system take the whole copy-and-delete path,
// and a letter mapped to the workspace itself is the alias case.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::MappedDrive;
using harness::unix_name;
using harness::unix_run;

const std::string USAGE = "Usage: mv [-firRv] file1 [file2 ...] target\r\n";

std::string error_line(const std::string &message, unsigned long code)
{
    return "mv: " + message + ": " + harness::system_text(code) + "\r\n";
}

struct Mv : harness::Workspace {
    Mv() : Workspace("mv") {}
    void mkdir(const std::string &name) const { CreateDirectoryA(path(name).c_str(), nullptr); }
    std::string read(const std::string &name) const { return harness::read_file(path(name)); }
    void set_attributes(const std::string &name, DWORD a) const
    {
        SetFileAttributesA(path(name).c_str(), a);
    }
    ULONGLONG write_time(const std::string &name) const
    {
        WIN32_FILE_ATTRIBUTE_DATA d{};
        GetFileAttributesExA(path(name).c_str(), GetFileExInfoStandard, &d);
        return (ULONGLONG)d.ftLastWriteTime.dwHighDateTime << 32 | d.ftLastWriteTime.dwLowDateTime;
    }
    void set_write_time(const std::string &name, ULONGLONG t) const
    {
        HANDLE h = CreateFileA(path(name).c_str(), FILE_WRITE_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        FILETIME ft{(DWORD)t, (DWORD)(t >> 32)};
        SetFileTime(h, nullptr, &ft, &ft);
        CloseHandle(h);
    }
    // The file index: kept by a rename, new for a copy.
    ULONGLONG index(const std::string &name) const
    {
        HANDLE h = CreateFileA(path(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        BY_HANDLE_FILE_INFORMATION info{};
        GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        return (ULONGLONG)info.nFileIndexHigh << 32 | info.nFileIndexLow;
    }
    void unix_mode(const std::string &name, const char *mode) const
    {
        EXPECT_TRUE(unix_run(std::string("chmod ") + mode + " " + unix_name(path(name))));
    }
    // The names in a folder of the workspace, as listed.
    std::string listing(const std::string &folder) const
    {
        std::string names;
        WIN32_FIND_DATAA f;
        HANDLE h = FindFirstFileA((path(folder) + "\\*").c_str(), &f);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            std::string n = f.cFileName;
            if (n != "." && n != "..")
                names += (names.empty() ? "" : " ") + n;
        } while (FindNextFileA(h, &f));
        FindClose(h);
        return names;
    }
};

// 2001-02-03 04:05:06 UTC as a FILETIME.
const ULONGLONG OLD_TIME = 126257259060000000ull;

TEST(Mv, UsageAndOperandErrors)
{
    Mv t;
    t.file("a", "x");
    t.file("b", "y");
    t.file("c", "z");
    t.mkdir("d");
    struct Case {
        const char *words;
        std::string err;
        uint32_t status;
    } cases[] = {
        {"", USAGE, 2},
        {"a", USAGE, 2},
        {"-x a b", "mv: Unknown option \"-x\"\r\n" + USAGE, 2},
        {"a b c", "mv: target \"c\" must be a directory\r\n" + USAGE, 2},
        {"a b new", "mv: target \"new\" must exist\r\n" + USAGE, 2},
        {"d d", "mv: recursive copy to directory \"d\"\r\n", 1},
    };
    for (const auto &c : cases) {
        auto r = t.run(c.words);
        EXPECT_EQ(r.err, c.err) << c.words;
        EXPECT_EQ(r.status, c.status) << c.words;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(t.read("a") + t.read("b") + t.read("c"), "xyz");
    EXPECT_EQ(t.listing("d"), "");
}

TEST(Mv, RenamesWithinTheDriveAndGoesOnAfterAMissingSource)
{
    Mv t;
    t.file("a", "new");
    t.file("b", "old");
    t.file("c", "c");
    t.mkdir("d");
    ULONGLONG a = t.index("a");
    // A letter on one side only: the current drive counts as that letter,
    // so this is one rename (the file keeps its index), not copy and delete.
    auto r = t.run("-v a " + t.path("b"));
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.out, "a -> " + t.path("b") + "\r\n");
    EXPECT_EQ(t.read("b"), "new");
    EXPECT_EQ(t.index("b"), a);
    EXPECT_EQ(t.listing(""), "b c d");  // nothing left aside

    r = t.run("missing c d");
    EXPECT_EQ(r.err, "mv: missing: " + harness::system_text(2) + "\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.listing("d"), "c");

    r = t.run("-r d e");  // -r and -R change nothing: the folder is renamed
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(t.listing("e"), "c");
    EXPECT_FALSE(t.exists("d"));

    t.mkdir("e\\b");  // a file never replaces a directory
    t.file("e\\b\\inner", "inner");
    r = t.run("b e");
    EXPECT_EQ(r.err.rfind("mv: cannot rename \"b\" to \"e/b\": ", 0), 0u) << r.err;
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("b") + t.read("e\\b\\inner"), "newinner");
}

TEST(Mv, QuestionsAndTheLastOfForceAndInteractive)
{
    Mv t;
    struct Case {
        const char *options, *answer;
        bool asked, moved;
    } cases[] = {
        {"", "", false, true},  // no terminal: a read-only target is replaced unasked
        {"-i", "n\n", true, false},
        {"-i", "y\n", true, true},
        {"-i -f", "", false, true},
        {"-f -i", "n\n", true, false},
        {"-fi", "", true, false},  // no answer at all is no
    };
    for (const auto &c : cases) {
        t.file("a", "new");
        t.set_attributes("b", FILE_ATTRIBUTE_NORMAL);
        t.file("b", "old");
        t.set_attributes("b", FILE_ATTRIBUTE_READONLY);
        auto r = t.run(std::string(c.options) + " a b", c.answer);
        EXPECT_EQ(r.err, c.asked ? "b? " : "") << c.options;
        EXPECT_EQ(r.status, 0u) << c.options;
        EXPECT_EQ(t.read("b"), c.moved ? "new" : "old") << c.options;
        EXPECT_EQ(t.exists("a"), !c.moved) << c.options;
    }
}

TEST(Mv, CaseOnlyRenameIsOneRename)
{
    Mv t;
    t.file("Foo", "data");
    ULONGLONG before = t.index("Foo");
    auto r = t.run("Foo foo");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.listing(""), "foo");
    EXPECT_EQ(t.read("foo"), "data");
    EXPECT_EQ(t.index("foo"), before);
    r = t.run("foo foo");
    EXPECT_EQ(r.err, "mv: source \"foo\" and target \"foo\" are identical\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("foo"), "data");
}

TEST(Mv, FailedRetryPutsTheOldTargetBack)
{
    // The source lies in a folder the user may not change: the first move
    // meets the old target, the retry cannot take the source away, and the
    // old target must come back under its own name.
    Mv t;
    t.mkdir("ro");
    t.file("ro\\a", "new");
    t.file("b", "old");
    t.unix_mode("ro", "555");
    auto r = t.run("ro\\a b");
    t.unix_mode("ro", "755");
    EXPECT_EQ(r.err.rfind("mv: cannot rename \"ro\\a\" to \"b\": ", 0), 0u) << r.err;
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("ro\\a"), "new");
    EXPECT_EQ(t.read("b"), "old");
    EXPECT_EQ(t.listing(""), "b ro");
}

TEST(Mv, FileAcrossDrivesCarriesTimesAndAttributes)
{
    Mv t;
    harness::Workspace other("mv");
    MappedDrive o('o', other.dir);
    t.file("a", "payload");
    t.set_write_time("a", OLD_TIME);
    // (Wine keeps hidden and system in an extended attribute that a
    // read-only file refuses to an unprivileged user: read-only goes last.)
    t.set_attributes("a", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
    t.set_attributes("a", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    harness::write_file("O:\\old", "old");
    SetFileAttributesA("O:\\old", FILE_ATTRIBUTE_READONLY);
    t.file("b", "bee");
    t.file("c", "1975");
    t.set_write_time("c", 118021824000000000ull);  // 1975: held as 1980-01-01
    auto r = t.run("a c O:\\");
    EXPECT_EQ(r.status, 0u) << r.err;
    r = t.run("b O:\\old");  // an old read-only, hidden target is replaced
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(harness::read_file("O:\\a"), "payload");
    EXPECT_EQ(GetFileAttributesA("O:\\a") & 7, 7u);
    WIN32_FILE_ATTRIBUTE_DATA d{};
    GetFileAttributesExA("O:\\a", GetFileExInfoStandard, &d);
    EXPECT_EQ((ULONGLONG)d.ftLastWriteTime.dwHighDateTime << 32 | d.ftLastWriteTime.dwLowDateTime,
              OLD_TIME);
    EXPECT_EQ(harness::read_file("O:\\old"), "bee");
    EXPECT_EQ(harness::read_file("O:\\c"), "1975");
    EXPECT_EQ(GetFileAttributesA("O:\\old") & 7, 0u);
    EXPECT_EQ(t.listing(""), "");
    SetFileAttributesA("O:\\a", FILE_ATTRIBUTE_NORMAL);
}

TEST(Mv, FailuresLoseNothing)
{
    Mv t;
    harness::Workspace other("mv");
    MappedDrive p('p', other.dir);
    t.file("a", "new");
    t.file("a2", "new2");
    t.file("b", "old");
    other.file("b", "far");
    // A locked source, within the drive and across.
    HANDLE lock = CreateFileA(t.path("a").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    auto same_drive = t.run("a b");
    auto other_drive = t.run("a P:\\b");
    CloseHandle(lock);
    EXPECT_EQ(same_drive.status, 1u);
    EXPECT_EQ(same_drive.err.rfind("mv: cannot rename \"a\" to \"b\": ", 0), 0u) << same_drive.err;
    EXPECT_EQ(other_drive.err, error_line("Error copying file a to P:\\b", ERROR_SHARING_VIOLATION));
    EXPECT_EQ(t.read("a") + t.read("b") + harness::read_file(other.path("b")), "newoldfar");
    other.file("old", "old");
    SetFileAttributesA(other.path("old").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesA(other.path("old").c_str(),
                       FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
    // An unreadable source: an old target keeps its data and attributes.
    t.unix_mode("a", "000");
    auto r = t.run("a P:\\old");
    t.unix_mode("a", "644");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, error_line("Error copying file a to P:\\old", ERROR_ACCESS_DENIED));
    EXPECT_EQ(t.read("a"), "new");
    EXPECT_EQ(harness::read_file(other.path("old")), "old");
    EXPECT_EQ(GetFileAttributesA(other.path("old").c_str()) & 7, 7u);
    // A target folder that refuses a new file.
    EXPECT_TRUE(unix_run("chmod 555 " + unix_name(other.dir)));
    r = t.run("a2 P:\\new");
    EXPECT_TRUE(unix_run("chmod 755 " + unix_name(other.dir)));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, error_line("Error copying file a2 to P:\\new", ERROR_ACCESS_DENIED));
    EXPECT_EQ(t.read("a2"), "new2");
    EXPECT_FALSE(other.exists("new"));
    // A device takes the bytes and keeps none: the source must stay.
    other.file("dev", "kept");
    r = t.run("P:\\dev NUL");
    EXPECT_EQ(r.status, 1u) << r.err;
    EXPECT_EQ(harness::read_file(other.path("dev")), "kept");
    SetFileAttributesA(other.path("old").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(Mv, TreeAcrossDrivesThenALaterFolderIsRenamed)
{
    Mv t;
    harness::Workspace other("mv");
    MappedDrive q('q', other.dir);
    t.mkdir("tree");
    t.mkdir("tree\\sub");
    t.file("tree\\f", "f");
    t.file("tree\\sub\\g", "g");
    t.set_write_time("tree\\sub\\g", OLD_TIME);
    t.set_write_time("tree\\sub", OLD_TIME);
    t.mkdir("dest");
    t.mkdir("near");
    t.file("near\\h", "h");
    ULONGLONG near_index = t.index("near");
    auto r = t.run("tree Q:\\");
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_FALSE(t.exists("tree"));
    EXPECT_EQ(harness::read_file("Q:\\tree\\f"), "f");
    EXPECT_EQ(harness::read_file("Q:\\tree\\sub\\g"), "g");
    Mv far_side;
    far_side.dir = other.dir;
    EXPECT_EQ(far_side.write_time("tree\\sub\\g"), OLD_TIME);
    EXPECT_EQ(far_side.write_time("tree\\sub"), OLD_TIME);
    // The first operand crosses drives, the second does not: it must keep
    // its index (one rename), not be rebuilt entry by entry.
    r = t.run("Q:\\tree near dest");
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(t.listing("dest"), "near tree");
    EXPECT_EQ(t.index("dest\\near"), near_index);
    EXPECT_EQ(t.read("dest\\tree\\sub\\g"), "g");
    EXPECT_FALSE(far_side.exists("tree"));
}

TEST(Mv, TreeAcrossDrivesFailingMidwayKeepsWhatWasNotMoved)
{
    Mv t;
    harness::Workspace other("mv");
    MappedDrive r_('r', other.dir);
    t.mkdir("tree");
    t.file("tree\\a", "a");
    t.file("tree\\locked", "locked");
    HANDLE lock = CreateFileA(t.path("tree\\locked").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    auto r = t.run("tree R:\\tree");
    CloseHandle(lock);
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("tree\\locked"), "locked");
    EXPECT_EQ(t.listing("tree"), "locked");
    EXPECT_EQ(harness::read_file("R:\\tree\\a"), "a");
    EXPECT_NE(r.err.find("cannot rmdir \"tree\""), std::string::npos) << r.err;
}

TEST(Mv, AliasDriveLetterDeletesNothing)
{
    Mv t;
    MappedDrive s('s', t.dir);  // S: is the workspace itself
    t.file("x", "only copy");
    t.mkdir("d");
    t.file("d\\y", "y");
    auto r = t.run("x S:\\x");
    EXPECT_EQ(r.err, "mv: source \"x\" and target \"S:\\x\" are identical\r\n");
    EXPECT_EQ(r.status, 1u);
    r = t.run("d S:\\");
    EXPECT_EQ(r.status, 1u) << r.err;
    r = t.run("d S:\\d\\sub");  // never into itself
    EXPECT_EQ(r.err, "mv: recursive copy to directory \"S:\\d\\sub\"\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("x"), "only copy");
    EXPECT_EQ(t.read("d\\y"), "y");
    EXPECT_EQ(t.listing(""), "d x");
    EXPECT_EQ(t.listing("d"), "y");
}

TEST(Mv, CurrentAndParentFolderAreNeverSources)
{
    Mv t;
    harness::Workspace other("mv");
    MappedDrive u('u', other.dir);
    t.mkdir("sub");
    t.file("sub\\f", "f");
    harness::Run how;
    how.cwd = t.path("sub");
    for (const char *source : {"..", ".", "..\\sub\\.."}) {
        how.command_line = std::string("mv ") + source + " U:\\";
        auto r = harness::run(harness::program("mv"), how);
        EXPECT_EQ(r.status, 1u) << source;
        EXPECT_NE(r.err.find(harness::system_text(16)), std::string::npos) << r.err;
        EXPECT_EQ(t.read("sub\\f"), "f");
        EXPECT_EQ(other.exists("f") || other.exists("sub"), false);
    }
}

} // namespace

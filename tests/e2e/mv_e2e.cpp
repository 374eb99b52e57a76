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

using harness::OLD_TIME;

TEST(Mv, UsageAndOperandErrors)
{
    harness::Workspace t("mv");
    t.file("a", "x");
    t.file("b", "y");
    t.file("c", "z");
    t.folder("d");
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
    harness::Workspace t("mv");
    t.file("a", "new");
    t.file("b", "old");
    t.file("c", "c");
    t.folder("d");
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
    EXPECT_EQ(r.err, "mv: missing: " + support::system_text(2) + "\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.listing("d"), "c");

    r = t.run("-r d e");  // -r and -R change nothing: the folder is renamed
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(t.listing("e"), "c");
    EXPECT_FALSE(t.exists("d"));

    t.folder("e\\b");  // a file never replaces a directory
    t.file("e\\b\\inner", "inner");
    r = t.run("b e");
    EXPECT_EQ(r.err.rfind("mv: cannot rename \"b\" to \"e/b\": ", 0), 0u) << r.err;
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("b") + t.read("e\\b\\inner"), "newinner");
}

TEST(Mv, QuestionsAndTheLastOfForceAndInteractive)
{
    harness::Workspace t("mv");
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
    harness::Workspace t("mv");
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
    harness::Workspace t("mv");
    t.folder("ro");
    t.file("ro\\a", "new");
    t.file("b", "old");
    harness::UnixMode unchangeable(t.path("ro"), "555", "755");
    auto r = t.run("ro\\a b");
    EXPECT_EQ(r.err.rfind("mv: cannot rename \"ro\\a\" to \"b\": ", 0), 0u) << r.err;
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("ro\\a"), "new");
    EXPECT_EQ(t.read("b"), "old");
    EXPECT_EQ(t.listing(""), "b ro");
}

TEST(Mv, FileAcrossDrivesCarriesTimesAndAttributes)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive o('o', other.dir);
    t.file("a", "payload");
    t.set_times("a", OLD_TIME);
    // (Wine keeps hidden and system in an extended attribute that a
    // read-only file refuses to an unprivileged user: read-only goes last.)
    t.set_attributes("a", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
    t.set_attributes("a", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
    support::write_file("O:\\old", "old");
    SetFileAttributesA("O:\\old", FILE_ATTRIBUTE_READONLY);
    t.file("b", "bee");
    t.file("c", "1975");
    t.set_times("c", 118021824000000000ull);  // 1975: held as 1980-01-01
    auto r = t.run("a c O:\\");
    EXPECT_EQ(r.status, 0u) << r.err;
    r = t.run("b O:\\old");  // an old read-only, hidden target is replaced
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(support::read_file("O:\\a"), "payload");
    EXPECT_EQ(GetFileAttributesA("O:\\a") & 7, 7u);
    EXPECT_EQ(support::write_time("O:\\a"), OLD_TIME);
    EXPECT_EQ(support::read_file("O:\\old"), "bee");
    EXPECT_EQ(support::read_file("O:\\c"), "1975");
    EXPECT_EQ(GetFileAttributesA("O:\\old") & 7, 0u);
    EXPECT_EQ(t.listing(""), "");
    SetFileAttributesA("O:\\a", FILE_ATTRIBUTE_NORMAL);
}

// No failure costs the user the source or the old target: a locked source
// (within the drive and across), an unreadable source, a target folder that
// refuses a new file, a device as the target. Each case takes a drive
// letter of its own, so that they may run side by side.
TEST(Mv, LockedSourceLosesNothing)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive p('p', other.dir);
    t.file("a", "new");
    t.file("b", "old");
    other.file("b", "far");
    HANDLE lock = CreateFileA(t.path("a").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    auto same_drive = t.run("a b");
    auto other_drive = t.run("a P:\\b");
    CloseHandle(lock);
    EXPECT_EQ(same_drive.status, 1u);
    EXPECT_EQ(same_drive.err.rfind("mv: cannot rename \"a\" to \"b\": ", 0), 0u) << same_drive.err;
    EXPECT_EQ(other_drive.err, t.error_line("Error copying file a to P:\\b", ERROR_SHARING_VIOLATION));
    EXPECT_EQ(t.read("a") + t.read("b") + other.read("b"), "newoldfar");
}

TEST(Mv, UnreadableSourceKeepsTheOldTargetAcrossDrives)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive v('v', other.dir);
    t.file("a", "new");
    other.file("old", "old");
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    other.set_attributes("old", kept);
    harness::Result r;
    {
        harness::UnixMode unreadable(t.path("a"), "000", "644");
        r = t.run("a V:\\old");
    }
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, t.error_line("Error copying file a to V:\\old", ERROR_ACCESS_DENIED));
    EXPECT_EQ(t.read("a"), "new");
    EXPECT_EQ(other.read("old"), "old");
    EXPECT_EQ(other.attributes("old") & kept, kept);
}

TEST(Mv, TargetFolderRefusingANewFileKeepsTheSource)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive w('w', other.dir);
    t.file("a", "new");
    harness::UnixMode unchangeable(other.dir, "555", "755");
    auto r = t.run("a W:\\new");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, t.error_line("Error copying file a to W:\\new", ERROR_ACCESS_DENIED));
    EXPECT_EQ(t.read("a"), "new");
    EXPECT_FALSE(other.exists("new"));
}

// A device takes the bytes and keeps none: the source must stay.
TEST(Mv, DeviceTargetKeepsTheSource)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive x('x', other.dir);
    other.file("dev", "kept");
    auto r = t.run("X:\\dev NUL");
    EXPECT_EQ(r.status, 1u) << r.err;
    EXPECT_EQ(other.read("dev"), "kept");
}

TEST(Mv, TreeAcrossDrivesThenALaterFolderIsRenamed)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive q('q', other.dir);
    t.folder("tree");
    t.folder("tree\\sub");
    t.file("tree\\f", "f");
    t.file("tree\\sub\\g", "g");
    t.set_times("tree\\sub\\g", OLD_TIME);
    t.set_times("tree\\sub", OLD_TIME);
    t.folder("dest");
    t.folder("near");
    t.file("near\\h", "h");
    ULONGLONG near_index = t.index("near");
    auto r = t.run("tree Q:\\");
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_FALSE(t.exists("tree"));
    EXPECT_EQ(support::read_file("Q:\\tree\\f"), "f");
    EXPECT_EQ(support::read_file("Q:\\tree\\sub\\g"), "g");
    harness::Workspace far_side("mv");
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
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive r_('r', other.dir);
    t.folder("tree");
    t.file("tree\\a", "a");
    t.file("tree\\locked", "locked");
    HANDLE lock = CreateFileA(t.path("tree\\locked").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    auto r = t.run("tree R:\\tree");
    CloseHandle(lock);
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("tree\\locked"), "locked");
    EXPECT_EQ(t.listing("tree"), "locked");
    EXPECT_EQ(support::read_file("R:\\tree\\a"), "a");
    EXPECT_NE(r.err.find("cannot rmdir \"tree\""), std::string::npos) << r.err;
}

TEST(Mv, AliasDriveLetterDeletesNothing)
{
    harness::Workspace t("mv");
    MappedDrive s('s', t.dir);  // S: is the workspace itself
    t.file("x", "only copy");
    t.folder("d");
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
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive u('u', other.dir);
    t.folder("sub");
    t.file("sub\\f", "f");
    harness::Run how;
    how.cwd = t.path("sub");
    for (const char *source : {"..", ".", "..\\sub\\.."}) {
        how.command_line = std::string("mv ") + source + " U:\\";
        auto r = harness::run(harness::program("mv"), how);
        EXPECT_EQ(r.status, 1u) << source;
        EXPECT_NE(r.err.find(support::system_text(16)), std::string::npos) << r.err;
        EXPECT_EQ(t.read("sub\\f"), "f");
        EXPECT_EQ(other.exists("f") || other.exists("sub"), false);
    }
}

// A folder link inside a tree moved across drives: its contents are
// copied, the folder it leads to stays whole. Wine removes a Unix link
// through no call (each follows it or reports a delete it did not make),
// so here the link stays, is reported, and with it its parent.
TEST(Mv, LinkToAFolderOutsideMovedAcrossDrives)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive g('g', other.dir);
    t.folder("outside");
    t.file("outside\\keep", "k");
    t.folder("proj");
    t.file("proj\\f", "f");
    ASSERT_TRUE(unix_run("ln -s " + unix_name(t.path("outside")) + " " +
                         unix_name(t.path("proj")) + "/data"));
    auto r = t.run("proj G:\\");
    EXPECT_EQ(r.err, t.error_line("cannot rmdir \"proj/data\"", ERROR_ACCESS_DENIED) +
                         t.error_line("cannot rmdir \"proj\"", ERROR_DIR_NOT_EMPTY));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("outside\\keep"), "k");
    EXPECT_EQ(support::read_file("G:\\proj\\data\\keep"), "k");
    EXPECT_EQ(support::read_file("G:\\proj\\f"), "f");
    EXPECT_EQ(t.listing("proj"), "data");
}

// Names that one case-blind folder takes for one, moved across drives; and
// two sources of one name into one folder: the later one is kept.
TEST(Mv, LaterSourceNeverReplacesATargetOfTheSameRun)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive h('h', other.dir);
    t.folder("src");
    std::string src = unix_name(t.path("src"));
    ASSERT_TRUE(unix_run("printf M > " + src + "/Makefile && printf m > " + src + "/makefile"));
    auto r = t.run("src H:\\src");
    EXPECT_EQ(r.status, 1u);
    EXPECT_NE(r.err.find("mv: will not replace \"H:\\src/"), std::string::npos) << r.err;
    std::string moved = support::read_file("H:\\src\\makefile");
    EXPECT_TRUE(moved == "M" || moved == "m") << moved;
    EXPECT_EQ(t.listing("src"), moved == "M" ? "makefile" : "Makefile");

    for (const char *x : {"a", "b", "dir"})
        t.folder(x);
    t.file("a\\x", "a");
    t.file("b\\x", "b");
    r = t.run("a\\x b\\x dir");
    EXPECT_EQ(r.err, "mv: will not replace \"dir/x\", just made from \"a\\x\"\r\n");
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("dir\\x"), "a");
    EXPECT_EQ(t.read("b\\x"), "b");
}

TEST(Mv, FolderCaseOnlyRenameIsOneRename)
{
    harness::Workspace t("mv");
    t.folder("Docs");
    t.file("Docs\\f", "f");
    ULONGLONG index = t.index("Docs");
    auto r = t.run("Docs docs");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(t.listing(""), "docs");
    EXPECT_EQ(t.index("docs"), index);
}

// The system reports the delete done although the folder refuses it.
TEST(Mv, SourceFolderTheUserCannotWriteAcrossDrives)
{
    harness::Workspace t("mv");
    harness::Workspace other("mv");
    MappedDrive j('j', other.dir);
    t.folder("ro");
    t.file("ro\\f", "f");
    harness::UnixMode unchangeable(t.path("ro"), "555", "755");
    auto r = t.run("ro\\f J:\\f");
    EXPECT_EQ(r.err, t.error_line("cannot unlink source file \"ro\\f\"", ERROR_ACCESS_DENIED));
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(t.read("ro\\f"), "f");
}

} // namespace


/*
 * Checks how security identifiers become text, numbers and account names, and how a path's server
 * is found. The SecurityPure tests call the formatting and server helpers without making any
 * system SID. The Security tests build real SIDs through MadeSid and follow them through
 * lookup_sid, sid_number, number_sid and sid_account, which share one numbering. add_sid numbers
 * SIDs per system, ignoring the case of the server name. owner_group gives the same owner whether
 * it is asked by file name or by an open handle.
 */
#include <gtest/gtest.h>
#include <string>

#include "runtime/base/platform.h"
#include "runtime/base/errno.h"
#include "runtime/fs/security.h"
#include "runtime/base/win32.h"

namespace norv {
namespace {

TEST(SecurityPure, SidText)
{
    const uint8_t nt[6] = {0, 0, 0, 0, 0, 5}, world[6] = {0, 0, 0, 0, 0, 1};
    // Authority bytes 0x12,0x34,0x56,0x78 read big-endian give 305419896; with the top two bytes
    // set, the whole six bytes are printed as twelve hex digits.
    const uint8_t big[6] = {0, 0, 0x12, 0x34, 0x56, 0x78}, hex[6] = {0, 0x1, 0, 0, 0, 0xAB};
    const uint32_t user[] = {21, 1, 2, 3, 1003}, admins[] = {32, 544}, zero[] = {0};
    struct { const uint8_t *a; const uint32_t *subs; unsigned n; bool terse; const char *text; } rows[] = {
        {nt, user, 5, false, "S-1-5-21-1-2-3-1003"},
        {nt, user, 5, true, "S-1-5-...-1003"},
        {nt, admins, 2, false, "S-1-5-32-544"},
        {world, zero, 1, false, "S-1-1-0"},
        {big, zero, 1, false, "S-1-305419896-0"},        // last four bytes, big-endian
        {hex, zero, 0, false, "S-1-0x0001000000ab"},
        {nt, nullptr, 0, true, "S-1-5"},                  // nothing to shorten
    };
    for (auto &r : rows) {
        char buffer[200];
        // The buffer is filled with '#' first, so a missing terminator or a stale byte shows up in
        // the string comparison.
        memset(buffer, '#', sizeof buffer);
        EXPECT_STREQ(format_sid(r.a, r.subs, r.n, r.terse, buffer), r.text);
    }
}

TEST(SecurityPure, Servers)
{
    // Either kind of slash may open and end the server part; "//" gives an empty server.
    struct { const char *name, *server; } rows[] = {
        {"\\\\host\\share\\x", "host"}, {"\\/a\\b/c", "a"},
        {"//averyveryverylongservername/x", "averyveryverylo"}, {"//", ""},
    };
    for (auto &r : rows) {
        char out[17];
        // The sentinel past sixteen bytes shows unc_server writes at most fifteen characters plus
        // the terminator, so "averyveryverylongservername" is cut to fifteen.
        out[16] = '!';
        EXPECT_STREQ(unc_server(r.name, out), r.server);
        EXPECT_EQ(out[16], '!');
        EXPECT_STREQ(path_server(r.name), r.server);
    }
    EXPECT_EQ(path_server("C:\\windows"), nullptr);  // a local drive
    EXPECT_EQ(path_server("C:\\windows"), nullptr);  // asked again: from the cache
}

// A SID made by the system from an authority and sub-authorities.
struct MadeSid {
    PSID sid = nullptr;
    // n is the count of sub-authorities, a and b the first two; the rest are zero.
    MadeSid(BYTE authority, BYTE n, DWORD a, DWORD b = 0)
    {
        SID_IDENTIFIER_AUTHORITY ia = {{0, 0, 0, 0, 0, authority}};
        AllocateAndInitializeSid(&ia, n, a, b, 0, 0, 0, 0, 0, 0, &sid);
    }
    ~MadeSid() { FreeSid(sid); }
};

TEST(Security, WellKnownSidsByTextAndLookup)
{
    MadeSid admins(5, 2, 32, 544), world(1, 1, 0), system_sid(5, 1, 18);
    struct { PSID sid; const char *text, *name; } rows[] = {
        {admins.sid, "S-1-5-32-544", "Administrators"},
        {world.sid, "S-1-1-0", "Everyone"},
        {system_sid.sid, "S-1-5-18", "SYSTEM"},
    };
    for (auto &r : rows) {
        char text[200];
        EXPECT_STREQ(sid_text(r.sid, text), r.text);
        int n = lookup_sid(nullptr, r.sid);
        ASSERT_GT(n, 0) << r.text;
        EXPECT_STREQ(sid_account(n), r.name);
        EXPECT_EQ(sid_number(nullptr, r.sid), n);
        EXPECT_TRUE(EqualSid(const_cast<void *>(number_sid(n)), r.sid));
    }
    EXPECT_STREQ(sid_account(0), "<unavail>");
    EXPECT_EQ(number_sid(-1), nullptr);
}

TEST(Security, NumbersPerSystemAndNoneForInvalidSids)
{
    MadeSid user(5, 2, 21, 77777), world(1, 1, 0);
    BYTE bad[16] = {9, 99};  // revision 9, 99 sub-authorities: not a SID
    // errno is cleared so the check below shows that the refused SID set it.
    errno = 0;
    EXPECT_EQ(add_sid(bad, nullptr, nullptr, "x"), -1);
    EXPECT_EQ(lookup_sid(nullptr, bad), -1);
    EXPECT_EQ(errno, W_INVALID_FUNCTION);
    int local = add_sid(user.sid, nullptr, nullptr, "u");
    ASSERT_GT(local, 0);
    EXPECT_EQ(number_sid(local + 1), nullptr);  // the failed adds left no entry
    // The same NT-authority SID on another system gets the next free number.
    int remote = add_sid(user.sid, "SRVA", nullptr, "u");
    EXPECT_EQ(remote, local + 1);
    EXPECT_EQ(add_sid(user.sid, nullptr, nullptr, "u"), local);
    EXPECT_EQ(add_sid(user.sid, "srva", nullptr, "u"), remote);  // the system ignores case
    int w = add_sid(world.sid, nullptr, nullptr, "Everyone");
    EXPECT_EQ(add_sid(world.sid, "SRVA", nullptr, "Everyone"), w);  // not the NT authority
}

TEST(Security, OwnerAndGroupByHandleAndByName)
{
    char name[MAX_PATH];
    GetModuleFileNameA(nullptr, name, sizeof name);
    // by_handle[1] starts at 99 to show that a null group pointer leaves it unwritten.
    uint16_t by_name[2], by_handle[2] = {99, 99};
    ASSERT_EQ(owner_group(name, INVALID_HANDLE_VALUE, &by_name[0], &by_name[1]), 0);
    // A share mode of 7 allows reading, writing and deleting by others; READ_CONTROL asks only for
    // the security information.
    ScopedHandle h(CreateFileA(name, READ_CONTROL, 7, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_EQ(owner_group(nullptr, h.get(), &by_handle[0], nullptr), 0);
    EXPECT_GT(by_name[0], 0);
    EXPECT_EQ(by_handle[0], by_name[0]);
    EXPECT_EQ(by_handle[1], 99);  // not asked for
    char text[200];
    EXPECT_STREQ(sid_text(number_sid(by_name[1]), text), "S-1-5-21-0-0-0-513");
}

} // namespace
} // namespace norv

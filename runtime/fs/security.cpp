// Owner and group numbers. A process-wide table gives every (SID, system)
// pair met a number in the order first met; entry 0 is the null SID
// "<unavail>". Lookups ask the system that owns the file: the server of a
// network drive or of a UNC name, or the local system.
#include "runtime/fs/security.h"
#include "runtime/base/codepage.h"
#include "runtime/base/ctype.h"
#include "runtime/base/errno.h"
#include "runtime/base/format.h"
#include "runtime/base/heap.h"
#include "runtime/fs/path.h"
#include "runtime/base/platform.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"
#include "runtime/base/win32.h"

namespace norv {

namespace {

// The position of an entry in `table` is the owner or group number handed out for it.
struct Entry {
    void *sid;      // NULL only while an entry is being filled
    char *account;  // the account's name, or the SID's text
    char *system;   // the server asked; NULL for the local system
    char *domain;   // NULL when unknown or the local computer
};

// The table grows by TABLE_STEP entries at a time; TEXT_SIZE bounds the account and domain buffers
// of a lookup and the SID text.
enum : size_t { TABLE_STEP = 20, TEXT_SIZE = 200 };

// `count` entries are filled, `capacity` allocated; numbers are never reused or removed.
Entry *table;
size_t count, capacity;
// Refreshed by every make_table; add_sid stores a domain or system equal to it as NULL so the
// local computer has one spelling.
char computer[16];

// Shared by every owner_group call; realloc only grows it and it is never freed.
char *descriptor;  // the last security descriptor read; grows on demand
DWORD descriptor_size;

// drive_server answers a repeated letter from these without asking the system again;
// `cached_server` is valid only while `cached_remote` is true.
int cached_letter = -1;  // no drive
bool cached_remote;
char cached_server[16];
// server_of returns this for a UNC name, so its result holds only until the next UNC name is
// looked at.
char unc_buffer[16];

// -1 means the environment has not been read; security_forget sets it back so the next
// read_switches reads it again.
int switches = -1;
bool enabled, terse;

void read_switches()
{
    if (switches >= 0)
        return;
    switches = 1;
    // Off on the Windows 95 family or when the variable exists at all; the terse SID form needs
    // the feature enabled.
    enabled = !is_win95() && !getenv("RQ_NTSECURITYINFO_OFF");
    terse = enabled && getenv("RQ_NTSECURITYINFO_SID_TERSE");
}

// NULL passes through as NULL, so an entry's system or domain can stay unknown; a failed copy
// calls exit_out_of_memory instead of returning.
char *copy_text(const char *text)
{
    if (!text)
        return nullptr;
    char *copy = strdup(text);
    if (!copy)
        exit_out_of_memory();
    return copy;
}

// ADVAPI32 is loaded on first use, as MPR is: importing it slows the start
// of every program, and most never ask for an owner.
struct Advapi {
    decltype(&::AllocateAndInitializeSid) AllocateAndInitializeSid;
    decltype(&::EqualSid) EqualSid;
    decltype(&::FreeSid) FreeSid;
    decltype(&::GetFileSecurityA) GetFileSecurityA;
    decltype(&::GetKernelObjectSecurity) GetKernelObjectSecurity;
    decltype(&::GetLengthSid) GetLengthSid;
    decltype(&::GetSecurityDescriptorGroup) GetSecurityDescriptorGroup;
    decltype(&::GetSecurityDescriptorOwner) GetSecurityDescriptorOwner;
    decltype(&::GetSidIdentifierAuthority) GetSidIdentifierAuthority;
    decltype(&::GetSidSubAuthority) GetSidSubAuthority;
    decltype(&::GetSidSubAuthorityCount) GetSidSubAuthorityCount;
    decltype(&::IsValidSid) IsValidSid;
    decltype(&::LookupAccountSidA) LookupAccountSidA;
} advapi;

template <class F> bool find(HMODULE module, const char *name, F &place)
{
    // The address goes through a plain function pointer type before becoming F; a name the module
    // does not export leaves `place` null and gives false.
    place = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return place != nullptr;
}

// True once every function above is found; a failure is final.
bool load_advapi()
{
    static int loaded = -1;
    if (loaded < 0) {
        HMODULE module = LoadLibraryA("advapi32.dll");
#define FIND(function) find(module, #function, advapi.function)
        // The chain stops at the first missing function; `loaded` then stays 0, so no function
        // pointer is ever called.
        loaded = module && FIND(AllocateAndInitializeSid) && FIND(EqualSid) && FIND(FreeSid)
                 && FIND(GetFileSecurityA) && FIND(GetKernelObjectSecurity) && FIND(GetLengthSid)
                 && FIND(GetSecurityDescriptorGroup) && FIND(GetSecurityDescriptorOwner)
                 && FIND(GetSidIdentifierAuthority) && FIND(GetSidSubAuthority)
                 && FIND(GetSidSubAuthorityCount) && FIND(IsValidSid) && FIND(LookupAccountSidA);
#undef FIND
    }
    return loaded;
}

bool nt_authority(const void *sid)
{
    // Only SIDs under this six-byte authority keep the system in their key; any other SID is
    // matched and stored with a NULL system.
    static const BYTE nt[6] = {0, 0, 0, 0, 0, 5};
    const SID_IDENTIFIER_AUTHORITY *a = advapi.GetSidIdentifierAuthority(const_cast<void *>(sid));
    return memcmp(a->Value, nt, 6) == 0;
}

bool same_system(const char *a, const char *b)
{
    // Two NULLs match, a NULL never matches a name, and names match ignoring case.
    if (!a || !b)
        return !a && !b;
    return strcasecmp(a, b) == 0;
}

// Refreshes the computer name and makes the table on first use.
bool make_table()
{
    if (!load_advapi())
        return false;
    DWORD size = sizeof computer;
    if (!GetComputerNameA(computer, &size))
        computer[0] = '\0';
    if (table)
        return true;
    Entry *made = static_cast<Entry *>(malloc(TABLE_STEP * sizeof(Entry)));
    if (!made)
        return false;
    SID_IDENTIFIER_AUTHORITY null_authority = {{0, 0, 0, 0, 0, 0}};
    PSID system_sid = nullptr;
    void *sid;
    // Entry 0 holds a SID with an all-zero authority and one sub-authority of 0.
    if (advapi.AllocateAndInitializeSid(&null_authority, 1, 0, 0, 0, 0, 0, 0, 0, 0, &system_sid)) {
        DWORD length = advapi.GetLengthSid(system_sid);
        if ((sid = malloc(length)))
            memcpy(sid, system_sid, length);
        advapi.FreeSid(system_sid);
    } else if ((sid = malloc(14))) {
        static_cast<BYTE *>(sid)[0] = 1;  // revision
        static_cast<BYTE *>(sid)[1] = 1;  // one sub-authority, 0
    }
    if (!sid) {
        free(made);
        return false;
    }
    made[0].sid = sid;
    // With count at 1, the first SID added afterwards gets number 1; 0 is left for a missing owner
    // or group.
    made[0].account = copy_text("<unavail>");
    made[0].domain = copy_text("");
    table = made;
    capacity = TABLE_STEP;
    count = 1;
    return true;
}

const char *drive_server(char letter)
{
    if (letter == cached_letter)
        return cached_remote ? cached_server : nullptr;
    cached_letter = letter;
    cached_remote = false;
    char root[4] = {letter, ':', '\\', '\0'};
    // A drive that is not remote is cached as local, so later calls for it return NULL at once.
    if (GetDriveTypeA(root) != DRIVE_REMOTE)
        return nullptr;
    // MPR is loaded on first use only: importing it slows every start.
    typedef DWORD(WINAPI * GetConnection)(const char *, char *, DWORD *);
    static GetConnection get_connection;
    if (!get_connection)
        if (HMODULE mpr = LoadLibraryA("mpr.dll"))
            get_connection = reinterpret_cast<GetConnection>(
                reinterpret_cast<void (*)()>(GetProcAddress(mpr, "WNetGetConnectionA")));
    // The root becomes "X:", the local name the connection query takes.
    root[2] = '\0';
    char remote[261];
    DWORD size = sizeof remote;
    // When MPR or its function cannot be found, or the query fails, the letter stays cached as
    // local.
    if (!get_connection || get_connection(root, remote, &size) != NO_ERROR)
        return nullptr;
    // The cache keeps its own copy: the UNC buffer is overwritten by the
    // next UNC name.
    unc_server(remote, cached_server);
    cached_remote = true;
    return cached_server;
}

const char *server_of(const char *name)
{
    if (name[0] && name[1] == ':')
        return drive_server(name[0]);
    if (is_separator(name[0]) && is_separator(name[1]))
        return unc_server(name, unc_buffer);
    return nullptr;
}

} // namespace

bool security_enabled()
{
    read_switches();
    return enabled;
}

void security_forget() { switches = -1; }

// Copies at most 15 characters after the two leading separators, then cuts at the first '/' and
// the first '\': "\\host\share" gives "host"; `out` needs 16 bytes.
char *unc_server(const char *name, char *out)
{
    size_t n = 0;
    while (n < 15 && name[2 + n])
        ++n;
    memcpy(out, name + 2, n);
    out[n] = '\0';
    if (char *slash = strchr(out, '/'))
        *slash = '\0';
    if (char *backslash = strchr(out, '\\'))
        *backslash = '\0';
    return out;
}

const char *path_server(const char *name)
{
    // A relative name or one rooted on the current drive belongs to the current directory's
    // server; a current directory of 261 characters or more counts as local.
    if (name && ((name[0] && name[1] == ':') || (is_separator(name[0]) && is_separator(name[1]))))
        return server_of(name);
    char cwd[261];
    DWORD got = current_directory(sizeof cwd, cwd);
    if (got == 0 || got >= sizeof cwd)
        return nullptr;
    return server_of(cwd);
}

char *format_sid(const uint8_t a[6], const uint32_t *subs, unsigned n, bool terse_form,
                 char *buffer)
{
    // The revision is always written as 1; an authority with a nonzero top byte pair is written as
    // twelve hex digits, else its low four bytes as one decimal, so {0,0,0,0,0,5} with subs
    // {21,500} gives "S-1-5-21-500".
    char *p = buffer + sprintf(buffer, "S-%lu-", 1ul);
    if (a[0] || a[1])
        p += sprintf(p, "0x%02x%02x%02x%02x%02x%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
    else
        p += sprintf(p, "%lu", (unsigned long)((uint32_t(a[2]) << 24) | (uint32_t(a[3]) << 16) |
                                               (uint32_t(a[4]) << 8) | a[5]));
    // The terse form keeps only the last sub-authority: subs {21,7,500} give "S-1-5-...-500"; with
    // no sub-authorities it writes none.
    if (terse_form && n > 0) {
        p += sprintf(p, "-...");
        sprintf(p, "-%lu", (unsigned long)subs[n - 1]);
    } else if (!terse_form) {
        for (unsigned i = 0; i < n; ++i)
            p += sprintf(p, "-%lu", (unsigned long)subs[i]);
    }
    return buffer;
}

char *sid_text(const void *sid, char *buffer)
{
    read_switches();
    buffer[0] = '\0';
    if (!load_advapi())
        return buffer;
    PSID s = const_cast<void *>(sid);
    uint32_t subs[SID_MAX_SUB_AUTHORITIES];
    // The count is capped so `subs` cannot overflow even for a SID reporting more.
    unsigned n = *advapi.GetSidSubAuthorityCount(s);
    if (n > SID_MAX_SUB_AUTHORITIES)
        n = SID_MAX_SUB_AUTHORITIES;
    for (unsigned i = 0; i < n; ++i)
        subs[i] = *advapi.GetSidSubAuthority(s, i);
    return format_sid(advapi.GetSidIdentifierAuthority(s)->Value, subs, n, terse, buffer);
}

int sid_number(const char *system, const void *sid)
{
    if (!sid || !make_table() || !advapi.IsValidSid(const_cast<void *>(sid)))
        return -1;
    // sid_number gives -1 for an invalid or unknown SID, leaving add_sid or lookup_sid to add it.
    if (!nt_authority(sid))
        system = nullptr;
    // By the count: an entry that was never filled does not hide the ones
    // after it.
    for (size_t i = 0; i < count; ++i)
        if (table[i].sid && advapi.EqualSid(table[i].sid, const_cast<void *>(sid)) &&
            same_system(table[i].system, system))
            return int(i);
    return -1;
}

int add_sid(const void *sid, const char *system, const char *domain, const char *name)
{
    if (!make_table())
        return -1;
    if (!sid || !advapi.IsValidSid(const_cast<void *>(sid))) {
        errno = W_INVALID_FUNCTION;  // an entry without a SID would name nothing
        return -1;
    }
    if (domain && !strcmp(domain, computer))
        domain = nullptr;
    if (system && !strcmp(system, computer))
        system = nullptr;
    if (!nt_authority(sid))
        system = nullptr;
    // A SID already known under the same system keeps its number, so duplicates never take a new
    // one.
    int known = sid_number(system, sid);
    if (known >= 0)
        return known;
    if (count == capacity) {
        Entry *grown = static_cast<Entry *>(realloc(table, (capacity + TABLE_STEP) * sizeof(Entry)));
        if (!grown)
            return -1;
        table = grown;
        capacity += TABLE_STEP;
    }
    DWORD length = advapi.GetLengthSid(const_cast<void *>(sid));
    void *copy = malloc(length);
    // Before this point the table may have grown, but `count` has not moved, so a failure leaves
    // every number as it was.
    if (!copy)
        return -1;  // nothing is counted: the next number stays free
    memcpy(copy, sid, length);
    Entry &e = table[count];
    e.sid = copy;
    e.system = copy_text(system);
    e.domain = copy_text(domain);
    e.account = copy_text(name);
    return int(count++);
}

int lookup_sid(const char *system, const void *sid)
{
    if (!load_advapi())
        return errno_from_win32();
    if (!sid || !advapi.IsValidSid(const_cast<void *>(sid))) {
        errno = W_INVALID_FUNCTION;
        return -1;
    }
    if (!nt_authority(sid))
        system = nullptr;
    char name[TEXT_SIZE], domain[TEXT_SIZE];
    DWORD name_size = sizeof name, domain_size = sizeof domain;
    SID_NAME_USE use;
    // A name or domain longer than TEXT_SIZE makes this fail, and the SID text then stands in as
    // the account with no domain.
    if (advapi.LookupAccountSidA(system, const_cast<void *>(sid), name, &name_size, domain,
                                 &domain_size, &use))
        return add_sid(sid, system, domain, name);
    char text[TEXT_SIZE];
    return add_sid(sid, system, nullptr, sid_text(sid, text));
}

const void *number_sid(int number)
{
    // Out-of-range numbers give NULL; the returned pointers stay owned by the table.
    if (!table || number < 0 || size_t(number) >= count)
        return nullptr;
    return table[number].sid;
}

const char *sid_account(int number)
{
    if (!table || number < 0 || size_t(number) >= count)
        return nullptr;
    return table[number].account;
}

int owner_group(const char *name, void *handle, uint16_t *owner, uint16_t *group)
{
    // Outputs start at 0 ("<unavail>"), which is what they keep on failure or when the descriptor
    // has no owner or group.
    if (owner)
        *owner = 0;
    if (group)
        *group = 0;
    if (!load_advapi())
        return errno_from_win32();
    if (!make_table()) {
        errno = W_NOT_ENOUGH_MEMORY;
        return -1;
    }
    const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION;
    // A usable handle is read through the kernel object; otherwise `name` is read.
    bool by_handle = handle && handle != INVALID_HANDLE_VALUE;
    auto read = [&](DWORD *needed) {
        return by_handle ? advapi.GetKernelObjectSecurity(handle, wanted, descriptor,
                                                          descriptor_size, needed)
                         : advapi.GetFileSecurityA(name, wanted, descriptor, descriptor_size, needed);
    };
    DWORD needed = 0;
    // The first read uses the shared buffer as it stands (empty on first use);
    // ERROR_INSUFFICIENT_BUFFER grows it to `needed` for one more read.
    if (!read(&needed)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return errno_from_win32();
        char *grown = static_cast<char *>(realloc(descriptor, needed));
        if (!grown)
            return -1;
        descriptor = grown;
        descriptor_size = needed;
        if (!read(&needed))
            return errno_from_win32();
    }
    // The buffer is empty only when the first read succeeded without one, so there is no
    // descriptor to take SIDs from.
    if (descriptor_size == 0)
        return 0;
    // The server comes from `name` even when the handle was read; a NULL name takes the current
    // directory's server.
    const char *system = path_server(name);
    struct Part { uint16_t *place; BOOL(WINAPI *get)(PSECURITY_DESCRIPTOR, PSID *, LPBOOL); };
    Part parts[] = {{owner, advapi.GetSecurityDescriptorOwner},
                    {group, advapi.GetSecurityDescriptorGroup}};
    for (Part &part : parts) {
        if (!part.place)
            continue;
        PSID sid = nullptr;
        BOOL defaulted;
        if (!part.get(descriptor, &sid, &defaulted))
            return errno_from_win32();
        if (!sid)
            continue;
        // A SID not yet in the table is looked up on that server and added; a failed lookup fails
        // the whole call.
        int n = sid_number(system, sid);
        if (n < 0 && (n = lookup_sid(system, sid)) < 0)
            return -1;
        *part.place = uint16_t(n);
    }
    return 0;
}

} // namespace norv

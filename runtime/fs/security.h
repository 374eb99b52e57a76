// Owners and groups: every security identifier (SID) the process meets gets
// a small number, its position in a process-wide table filled in the order
// SIDs are first met. Number 0 is the null SID, named "<unavail>".
#pragma once

#include "runtime/base/compat.h"

namespace norv {

// True on the NT family unless RQ_NTSECURITYINFO_OFF is set (read once).
bool security_enabled();

// The owner and group numbers of a file, read from its security descriptor
// through `handle` when it is valid, else through `name`. A NULL place is
// not looked up. Both places are first set to 0. 0 or -1.
int owner_group(const char *name, void *handle, uint16_t *owner, uint16_t *group);

// The number of the entry for `sid` as seen from `system` (NULL: the local
// system; ignored outside the NT authority), or -1.
int sid_number(const char *system, const void *sid);

// The number of the entry for the SID, made when there is none. -1 when the
// table cannot be made or grown.
int add_sid(const void *sid, const char *system, const char *domain, const char *name);

// Resolves the SID's account through the system and adds it; unresolved, it
// is named by its text. -1 with errno 1 for a NULL or invalid SID.
int lookup_sid(const char *system, const void *sid);

// The SID of an entry, or NULL when the number is not in the table.
const void *number_sid(int number);
// The account name of an entry, or NULL when the number is not in the table.
const char *sid_account(int number);

// The SID in text form ("S-1-5-32-544") in `buffer` (200 bytes); returns it.
char *sid_text(const void *sid, char *buffer);

// The server that owns a path's files (a network drive's or a UNC name's
// server, at most 15 characters, in a static buffer), or NULL for local.
const char *path_server(const char *name);

// Pure pieces, exposed for tests.

// Text of a SID from its parts (`terse`: the last sub-authority only).
char *format_sid(const uint8_t authority[6], const uint32_t *subs, unsigned count,
                 bool terse, char *buffer);

// The UNC server of a name beginning with two separators: at most 15
// characters, cut at the next separator, into `out` (16 bytes).
char *unc_server(const char *name, char *out);

// For tests: forgets the switches read from the environment.
void security_forget();

} // namespace norv

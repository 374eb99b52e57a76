// Reports stat's record for each argument, one line each:
// "<name> rc=<r> uid=<n> gid=<n> owner=<account> group=<account> nlink=<n>".
// The first argument "+owner" turns owner and group selection on (the
// programs never do); without it the owner table is never made, so
// "table=none" is printed first.
#include "runtime/fs/security.h"
#include "runtime/fs/stat.h"
#include "runtime/io/stdio.h"
#include "runtime/base/string.h"

namespace norv {

int main(int argc, char **argv, char **)
{
    int first = 1;
    if (argc > 1 && !strcmp(argv[1], "+owner")) {
        stat_select_fields(stat_fields() | SF_OWNER | SF_GROUP);
        first = 2;
    }
    for (int i = first; i < argc; ++i) {
        struct stat st;
        int r = stat(argv[i], &st);
        const char *owner = sid_account(st.st_uid), *group = sid_account(st.st_gid);
        printf("%s rc=%d uid=%d gid=%d owner=%s group=%s nlink=%d\n", argv[i], r,
               (int)st.st_uid, (int)st.st_gid, owner ? owner : "-", group ? group : "-",
               (int)st.st_nlink);
    }
    if (!number_sid(0))
        printf("table=none\n");
    return 0;
}

} // namespace norv

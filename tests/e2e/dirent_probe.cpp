// Lists a directory through opendir/readdir: one name per line, then
// "end errno=N", where N is errno after the last readdir (424242 before the
// listing, so an unchanged errno shows as 424242). A failing opendir prints
// "opendir errno=N" and ends with status 1.
//   dirent_probe DIR
#include "runtime/dirent.h"
#include "runtime/errno.h"
#include "runtime/fd.h"
#include "runtime/format.h"
#include "runtime/startup.h"
#include "runtime/string.h"

namespace norv {

namespace {

char out[1 << 16];
unsigned used;

void put(const char *s, unsigned n)
{
    if (used + n > sizeof out) {
        write(1, out, used);
        used = 0;
    }
    memcpy(out + used, s, n);
    used += n;
}

void put_line(const char *what, int n)
{
    char line[64];
    int len = format_bounded(line, sizeof line, "%s errno=%d\n", what, n);
    put(line, (unsigned)len);
}

} // namespace

int main(int argc, char **argv, char **)
{
    if (argc != 2)
        return 2;
    DIR *d = opendir(argv[1]);
    if (!d) {
        put_line("opendir", errno);
        write(1, out, used);
        return 1;
    }
    errno = 424242;
    while (struct dirent *e = readdir(d)) {
        put(e->d_name, (unsigned)strlen(e->d_name));
        put("\n", 1);
    }
    put_line("end", errno);
    closedir(d);
    write(1, out, used);
    return 0;
}

} // namespace norv

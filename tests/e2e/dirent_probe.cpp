// Lists a directory through opendir/readdir: one name per line, then
// "end errno=N" with errno after the last readdir (424242 before the
// listing: unchanged at a normal end). A failing opendir prints
// "opendir errno=N" and ends with status 1.
//   dirent_probe DIR
#include "runtime/fs/dirent.h"
#include "runtime/base/errno.h"
#include "runtime/base/process.h"
#include "runtime/io/stdio.h"

namespace norv {

int main(int argc, char **argv, char **)
{
    DIR *d = argc == 2 ? opendir(argv[1]) : nullptr;
    if (!d) {
        printf("opendir errno=%d\n", errno);
        return 1;
    }
    errno = 424242;
    while (struct dirent *e = readdir(d))
        printf("%s\n", e->d_name);
    printf("end errno=%d\n", errno);
    return closedir(d);
}

} // namespace norv

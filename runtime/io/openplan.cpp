/*
 * Turns a POSIX name and open flags into CreateFileA's name, disposition and access; device and
 * console rules run after the flag rules, so they override the disposition chosen from the flags.
 */
#include "runtime/io/openplan.h"
#include "runtime/base/ctype.h"
#include "runtime/base/pathchar.h"
#include "runtime/base/string.h"

namespace norv {

OpenPlan plan_open(const char *name, int flags, bool win95)
{
    OpenPlan p{};
    if (!strcmp(name, "/dev/null"))
        name = "nul";
    else if (!strcmp(name, "/dev/tty"))
        name = win95 ? "con" : "CONIN$";
    p.name = name;

    // O_CREAT together with O_TRUNC falls to the default and always creates or truncates.
    switch (flags & (O_CREAT | O_TRUNC)) {
    case 0:                 p.disposition = DISP_OPEN_EXISTING; break;
    case O_CREAT:           p.disposition = DISP_OPEN_ALWAYS; break;
    case O_TRUNC:           p.disposition = DISP_TRUNCATE_EXISTING; break;
    default:                p.disposition = DISP_CREATE_ALWAYS; break;
    }
    if ((flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL))
        p.disposition = DISP_CREATE_NEW;

    int mode = flags & 3;
    size_t len = strlen(name);
    if (len && name[len - 1] == ':')
        p.disposition = DISP_OPEN_EXISTING;
    // A name starting with two separators, a dot and a separator is a device path, always opened
    // as existing.
    if (len >= 4 && is_separator(name[0]) && is_separator(name[1]) && name[2] == '.' &&
        is_separator(name[3]))
        p.disposition = DISP_OPEN_EXISTING;
    if (!strcasecmp(name, "/dev/con") || !strcasecmp(name, "con")) {
        p.disposition = DISP_OPEN_EXISTING;
        // For "con", mode 2 or 3 becomes read-only.
        if (mode & O_RDWR)
            mode = O_RDONLY;
    }
    if (!win95 && (!strcasecmp(name, "conin$") || !strcasecmp(name, "conout$"))) {
        p.disposition = DISP_OPEN_EXISTING;
        // Example: O_WRONLY (1) becomes 3, which the access choice below maps to read and write.
        mode |= O_RDWR;
    }
    p.access_mode = mode;
    p.access = mode == O_RDONLY ? ACCESS_READ
             : mode == O_WRONLY ? ACCESS_WRITE
             : ACCESS_READ | ACCESS_WRITE;
    p.wants_full_path = strchr(name, '/') || strchr(name, '\\');
    return p;
}

} // namespace norv

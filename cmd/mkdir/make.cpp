#include "mkdir.h"
#include "mode.h"

#include "runtime/msg/messages.h"
#include "runtime/base/errno.h"
#include "runtime/fs/fsops.h"
#include "runtime/fs/stat.h"

namespace norv {

namespace {

constexpr int ERROR_ALREADY_EXISTS_ = 183;

int report(const char *path)
{
    report_error(msg_lookup(404, "directory \"%s\"", "E pathname"), path);
    return FAIL_EXIT;
}

} // namespace

uint32_t directory_mode(const ModeClause *clauses, size_t count, bool given, uint32_t mask)
{
    return given ? apply_mode(clauses, count, 0777) : 0777 & ~mask;
}

int make_directory(char *path, uint32_t mode, bool parents)
{
    struct stat st;
    if (stat(path, &st) == 0) {
        if (parents && s_isdir(st.st_mode))
            return MADE_EXIT;
        errno = ERROR_ALREADY_EXISTS_;
        return report(path);
    }
    if (parents && make_parent_directories(path) != 0)
        return report(path);
    if (mkdir(path, mode) != 0 && !(parents && errno == ERROR_ALREADY_EXISTS_))
        return report(path);
    // mkdir took the mask's bits away; the mode asked for is what counts
    // (-m 777 gives a writable directory whatever the mask). A failure here
    // leaves the directory as mkdir made it.
    chmod(path, mode);
    return MADE_EXIT;
}

} // namespace norv

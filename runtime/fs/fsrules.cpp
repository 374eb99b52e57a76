/*
 * Holds the decisions behind fsops and the directory streams as plain functions with no Win32
 * calls: mode and attribute bit arithmetic, the chmod plan, parent-path cutting and the sizing of
 * a stream's path. Callers pass the Win32 results in and act on the answers.
 */
#include "runtime/fs/fsrules.h"
#include "runtime/fs/path.h"
#include "runtime/base/string.h"

namespace norv {

uint32_t mkdir_mode(uint32_t mode, uint32_t made_mode, int mask)
{
    mode = (mode & ~S_COMPRESSED) | (made_mode & S_COMPRESSED);
    mode = (mode & ~S_IFMT_) | S_IFDIR_;
    // Only the low nine mask bits count, so the mask cannot remove the type or compressed bits;
    // 0777 with mask 022 gives 0755.
    return mode & ~(uint32_t)(mask & 0777);
}

ChmodPlan plan_chmod(uint32_t wanted, uint32_t current)
{
    ChmodPlan plan{};
    plan.first = wanted;
    // A request is sent only when the wanted compressed bit differs from the current one.
    plan.compress_request = ((wanted ^ current) & A_COMPRESSED) != 0;
    plan.format = (wanted & A_COMPRESSED) ? 1 : 0;
    if (plan.compress_request && (wanted & A_READONLY)) {
        plan.first = wanted & ~A_READONLY;
        plan.set_last = true;
        plan.last = wanted;
    }
    return plan;
}

uint32_t settable_attributes(uint32_t attributes)
{
    return attributes & (A_READONLY | A_HIDDEN | A_SYSTEM | A_ARCHIVE | A_TEMPORARY |
                         A_OFFLINE | A_NOT_CONTENT_INDEXED);
}

size_t parent_cut(const char *path)
{
    const char *last = nullptr;
    for (const char *p = path; *p; ++p)
        if (is_separator(*p))
            last = p;
    if (!last || last == path)
        return 0;
    // Runs of separators count as one, so "a//b" cuts at 1 and gives "a".
    while (last > path && is_separator(last[-1]))
        --last;
    if (last == path)
        return 0;
    if (last[-1] == ':')
        return (size_t)(last - path) + 1;
    return (size_t)(last - path);
}

bool last_component_is_dot(const char *path)
{
    size_t n = strlen(path);
    if (n == 0 || path[n - 1] != '.')
        return false;
    // "a/." and "." match, "a." does not.
    return n == 1 || is_separator(path[n - 2]);
}

int parent_mask(int mask)
{
    return mask & 077;
}

bool dir_needs_separator(const char *path, size_t length)
{
    if (length == 2 && path[1] == ':')
        return false;  // a bare drive: its current directory
    return length == 0 || !is_separator(path[length - 1]);
}

bool dir_path_fits(const char *path, size_t length)
{
    // sizeof "*.*" is 4, terminator included: 255 characters plus a separator need 260 and fit;
    // 256 do not.
    size_t need = length + (dir_needs_separator(path, length) ? 1 : 0) + sizeof "*.*";
    return need <= DIR_PATH_SIZE;
}

bool find_error_is_end(unsigned long error, bool first_call)
{
    const unsigned long no_more_files = 18, file_not_found = 2;
    return error == no_more_files || (first_call && error == file_not_found);
}

} // namespace norv

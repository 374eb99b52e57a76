#include "runtime/base/rootdir.h"
#include "runtime/base/heap.h"
#include "runtime/base/pathchar.h"
#include "runtime/base/process.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

char *root;          // heap copy of ROOTDIR, trailing separator removed
size_t prefix_length;
char *result;        // the last expansion
size_t result_size;

} // namespace

const char *rootdir_path(const char *name)
{
    if (!is_separator(name[0]))
        return name;
    if (!root) {
        const char *value = getenv("ROOTDIR");
        if (!value || !(root = strdup(value)))
            return name;
        // One trailing separator goes, once, so that every expansion gives
        // the same text. A root of one separator adds nothing: kept whole it
        // would turn "/etc/..." into "//etc/...", a name on host "etc".
        prefix_length = strlen(root);
        if (prefix_length > 1 && is_separator(root[prefix_length - 1]))
            root[--prefix_length] = '\0';
        else if (prefix_length == 1 && is_separator(root[0]))
            prefix_length = 0;
    }

    size_t name_length = strlen(name);
    size_t needed = prefix_length + name_length + 1;
    // The name may be the previous result (a caller expanding twice): build
    // into a fresh buffer then, and release the old one only afterwards.
    uintptr_t at = (uintptr_t)name, start = (uintptr_t)result;
    bool inside = result && at >= start && at < start + result_size;
    char *buffer = result;
    if (needed > result_size || inside) {
        buffer = static_cast<char *>(malloc(needed));
        if (!buffer) {
            if (!inside) {
                free(result);
                result = nullptr;
                result_size = 0;
            }
            return name;
        }
    }
    memcpy(buffer, root, prefix_length);
    memcpy(buffer + prefix_length, name, name_length + 1);
    if (buffer != result) {
        free(result);
        result = buffer;
        result_size = needed;
    }
    return result;
}

void rootdir_forget()
{
    free(root);
    free(result);
    root = result = nullptr;
    prefix_length = result_size = 0;
}

} // namespace norv

/*
 * Builds candidate paths for a command name in one growable buffer and offers each to the caller's
 * test until it answers true. build writes element, separator and name while reserving room for an
 * extension, so try_candidate can append each four-character extension in place without growing
 * the buffer again. try_candidate restores the bare name when no extension passes. The buffer
 * keeps its text and size between searches and only grows.
 */
#include "search.h"

#include "runtime/base/pathchar.h"
#include "runtime/base/string.h"

namespace norv {

namespace {

const char *const EXTENSIONS[] = {".com", ".exe", ".bat", ".cmd"};
// Every entry of EXTENSIONS has exactly this many characters; try_candidate copies one more for
// the terminator.
constexpr size_t EXTENSION_ROOM = 4;

// Builds element + separator + name in the buffer, leaving room for an
// extension; false when the buffer cannot grow.
bool build(CandidateBuffer &buffer, const char *element, size_t element_length,
           const char *name, size_t name_length)
{
    bool slash = element_length && !is_separator(element[element_length - 1]);
    // Example: element "c:/bin" (6), one for the slash, name "ls" (2), extension room 4 and the
    // terminator give 14 bytes.
    size_t needed = element_length + slash + name_length + EXTENSION_ROOM + 1;
    if (needed > buffer.size) {
        void *grown = buffer.resize(buffer.text, needed);
        if (!grown)
            return false;
        buffer.text = static_cast<char *>(grown);
        buffer.size = needed;
    }
    char *at = buffer.text;
    memcpy(at, element, element_length);
    at += element_length;
    if (slash)
        *at++ = '/';
    memcpy(at, name, name_length + 1);
    return true;
}

// Tries the built candidate: as it is when it has an extension, else with
// each executable extension in turn.
bool try_candidate(CandidateBuffer &buffer, CandidateTest test, void *context)
{
    if (has_extension(buffer.text))
        return test(buffer.text, context);
    char *end = buffer.text + strlen(buffer.text);
    for (const char *ext : EXTENSIONS) {
        memcpy(end, ext, EXTENSION_ROOM + 1);
        if (test(buffer.text, context))
            return true;
    }
    *end = '\0';
    return false;
}

} // namespace

bool has_extension(const char *candidate)
{
    const char *dot = nullptr;
    for (const char *p = candidate; *p; ++p) {
        if (*p == '.')
            dot = p;
        else if (dot && is_separator(*p))
            dot = nullptr;
    }
    return dot != nullptr;
}

SearchEnd search_command(const char *name, const char *search_path, CandidateBuffer &buffer,
                         CandidateTest test, void *context)
{
    size_t name_length = strlen(name);
    // The name with no element comes first, so a match in the current folder wins over every path
    // element.
    if (!build(buffer, "", 0, name, name_length))
        return SearchEnd::NoMemory;
    if (try_candidate(buffer, test, context))
        return SearchEnd::Stopped;
    if (strchr(name, '/'))
        return SearchEnd::Exhausted;
    for (const char *element = search_path; *element;) {
        size_t n = strcspn(element, ";");
        if (n) {
            if (!build(buffer, element, n, name, name_length))
                return SearchEnd::NoMemory;
            if (try_candidate(buffer, test, context))
                return SearchEnd::Stopped;
        }
        element += n;
        if (*element == ';')
            ++element;
    }
    return SearchEnd::Exhausted;
}

} // namespace norv

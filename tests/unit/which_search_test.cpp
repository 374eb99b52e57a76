// which's search order as a pure function; what the process adds (the
// status query, printing, the search path's source) is tested end to end.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "cmd/which/search.h"

namespace norv {
namespace {

using V = std::vector<std::string>;

// Returns false so the search goes on through every candidate.
bool record(const char *candidate, void *tried)
{
    static_cast<V *>(tried)->push_back(candidate);
    return false;
}

// Uses realloc as the buffer's resize, expects every candidate to be tried, and frees the buffer's
// text afterwards.
V tries(const char *name, const char *path)
{
    V tried;
    CandidateBuffer buffer;
    buffer.resize = realloc;
    EXPECT_EQ(search_command(name, path, buffer, record, &tried), SearchEnd::Exhausted);
    free(buffer.text);
    return tried;
}

// A name with no extension is tried with .com, .exe, .bat and .cmd, first as given, then under
// each non-empty path entry. The entry is joined with '/' unless it already ends in a separator.
// "d.d/f" is tried only as given.
TEST(WhichSearch, Order)
{
    const struct {
        const char *name, *path;
        V tried;
    } rows[] = {
        {"f", "D:\\b;/x/;;", {"f.com", "f.exe", "f.bat", "f.cmd", "D:\\b/f.com", "D:\\b/f.exe",
                              "D:\\b/f.bat", "D:\\b/f.cmd", "/x/f.com", "/x/f.exe", "/x/f.bat",
                              "/x/f.cmd"}},
        {"f.sh", ";a;;b\\;", {"f.sh", "a/f.sh", "b\\f.sh"}},
        {"f", "my.d", {"f.com", "f.exe", "f.bat", "f.cmd", "my.d/f.com", "my.d/f.exe",
                       "my.d/f.bat", "my.d/f.cmd"}},
        {"d.d/f", "a", {"d.d/f.com", "d.d/f.exe", "d.d/f.bat", "d.d/f.cmd"}},
        {"s\\f.x", "p", {"s\\f.x", "p/s\\f.x"}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(tries(row.name, row.path), row.tried) << row.name << " in " << row.path;
}

// When resize fails, the search ends with NoMemory before offering any candidate.
TEST(WhichSearch, NoMemory)
{
    V tried;
    CandidateBuffer buffer;
    buffer.resize = [](void *, size_t) -> void * { return nullptr; };
    EXPECT_EQ(search_command("f", "a", buffer, record, &tried), SearchEnd::NoMemory);
    EXPECT_TRUE(tried.empty());
}

} // namespace
} // namespace norv

// The regular-expression compiler and matcher over any pattern, flags and
// subject. A compile fails cleanly (record empty, nothing kept) also when
// an allocation fails part way; a match reports groups inside the subject.
#include <algorithm>
#include <cstring>

#include "fuzz.h"
#include "runtime/base/heap.h"
#include "runtime/match/regex.h"

namespace {

int allocations_left;  // below 0: no limit

void *limited(size_t n)
{
    if (allocations_left == 0)
        return nullptr;
    if (allocations_left > 0)
        --allocations_left;
    return norv::malloc(n);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    norv::set_regex_step_budget(1L << 20);  // a unit that gives up stays short
    fuzz::Input in{data, size};
    int cflags = in.byte() & (norv::REG_EXTENDED | norv::REG_NOSUB | norv::REG_ICASE |
                              norv::REG_NEWLINE | norv::REG_WHOLE);
    int eflags = in.byte() & 3 ? 0 : norv::REG_NOTBOL | norv::REG_NOTEOL;
    uint8_t limit = in.byte();
    std::string pattern = in.piece(), subject = in.piece();
    subject.resize(std::min<size_t>(subject.size(), 256));  // keeps the step budget short

    allocations_left = limit < 32 ? limit : -1;
    norv::set_regex_allocator(limited);
    norv::regex_t re;
    int r = norv::regcomp(&re, pattern.c_str(), cflags);
    norv::set_regex_allocator(nullptr);
    if (r) {
        fuzz::check(!re.cflags && !re.re_blocks && !re.re_program && !re.re_nsub,
                    "a failed compile kept a program");
        return 0;
    }
    size_t n = re.re_nsub + 1 < 12 ? re.re_nsub + 1 : 12;
    norv::regmatch_t m[12];
    const char *s = subject.c_str();
    int e = norv::regexec(&re, s, n, m, eflags);
    fuzz::check(e == 0 || e == norv::REG_NOMATCH || e == norv::REG_ESTACK, "match result");
    if (e == 0 && !(cflags & norv::REG_NOSUB))
        for (size_t i = 0; i < n; ++i) {
            if (m[i].rm_so == -1) {
                fuzz::check(i > 0 && m[i].rm_eo == -1 && !m[i].rm_sp && !m[i].rm_ep,
                            "an unset group half set");
                continue;
            }
            fuzz::check(0 <= m[i].rm_so && m[i].rm_so <= m[i].rm_eo &&
                            size_t(m[i].rm_eo) <= subject.size(),
                        "a group outside the subject", pattern);
            fuzz::check(m[i].rm_sp == s + m[i].rm_so && m[i].rm_ep == s + m[i].rm_eo,
                        "pointers and offsets disagree", pattern);
        }
    norv::regfree(&re);
    return 0;
}

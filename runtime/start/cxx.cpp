// What a program on the runtime needs when it uses the C++ library's
// containers (gencat does): operator new and delete on the runtime's heap,
// and the C++ library's error exits, which end the program with a
// diagnostic. Such programs are compiled without exceptions; linked into
// programs only, beside the entry.
#include <bits/functexcept.h>
#include <new>

#include "runtime/msg/diag.h"
#include "runtime/base/heap.h"

void *operator new(size_t size)
{
    void *p = norv::malloc(size ? size : 1);
    if (!p)
        std::__throw_bad_alloc();
    return p;
}

void *operator new[](size_t size) { return operator new(size); }
// The forms that answer NULL (std::stable_sort's buffer asks with them).
void *operator new(size_t size, const std::nothrow_t &) noexcept { return norv::malloc(size ? size : 1); }
void *operator new[](size_t size, const std::nothrow_t &) noexcept { return norv::malloc(size ? size : 1); }
void operator delete(void *p, const std::nothrow_t &) noexcept { norv::free(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { norv::free(p); }
void operator delete(void *p) noexcept { norv::free(p); }
void operator delete[](void *p) noexcept { norv::free(p); }
void operator delete(void *p, size_t) noexcept { norv::free(p); }
void operator delete[](void *p, size_t) noexcept { norv::free(p); }

namespace std {

// malloc has set errno.
void __throw_bad_alloc() { norv::report_fatal("!%s", "memory allocation failed"); }
void __throw_bad_array_new_length() { norv::report_fatal("%s", "array too long"); }
void __throw_length_error(const char *what) { norv::report_fatal("%s", what); }
void __throw_logic_error(const char *what) { norv::report_fatal("%s", what); }
void __throw_out_of_range(const char *what) { norv::report_fatal("%s", what); }
void __throw_invalid_argument(const char *what) { norv::report_fatal("%s", what); }

} // namespace std

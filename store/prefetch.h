#pragma once
// Asking memory for a node before it is needed, so that its cache miss overlaps other work. A
// prefetch is a hint: where the compiler offers none, it does nothing, and nothing else changes.

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

namespace store {

// Asks memory for the cache line at `p` (which may be null) without waiting for it. A prefetch
// alone counts as no effect to GCC and clang, which would drop a function or a walk that does
// nothing else; the empty statement that takes `p` keeps it.
inline void prefetch(const void* p)
{
#if defined(__has_builtin)
#if __has_builtin(__builtin_prefetch)
#define STORE_HAS_BUILTIN_PREFETCH 1
#endif
#endif
#if defined(STORE_HAS_BUILTIN_PREFETCH)
    __builtin_prefetch(p);
    asm volatile("" : : "r"(p));
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
#else
    static_cast<void>(p);
#endif
}

} // namespace store

#pragma once
// Asking memory for a node before it is needed, so that its cache miss overlaps other work.

namespace store {

// Asks memory for the cache line at `p` (which may be null) without waiting for it. A prefetch
// alone counts as no effect to the compiler, which would drop a function or a walk that does
// nothing else; the empty statement that takes `p` keeps it.
inline void prefetch(const void* p)
{
    __builtin_prefetch(p);
    asm volatile("" : : "r"(p));
}

} // namespace store

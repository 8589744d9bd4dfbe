#pragma once
// UNDER_SANITIZER is defined when AddressSanitizer instruments this build, with gcc or clang: its
// shadow memory needs more address space than any limit a test sets, and it changes peak memory.

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_SANITIZER 1
#endif
#endif

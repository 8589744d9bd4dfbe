#pragma once
// A hint for a compare whose outcome is as likely one way as the other, such as which child a key
// fresh from the input goes down to: it asks the compiler to select rather than branch, since a
// predictor would get the branch wrong half the time. What the compilers made of it, and what that
// was worth, is in bench/README.md. Where the compiler has no such hint, the compare stands alone.
// A macro, not a function, so that the hint sits on the compare itself whatever the inlining.

#if defined(__has_builtin)
#if __has_builtin(__builtin_expect_with_probability)
#define EITHER_WAY(condition) __builtin_expect_with_probability((condition), true, 0.5)
#endif
#endif
#ifndef EITHER_WAY
#define EITHER_WAY(condition) (condition)
#endif

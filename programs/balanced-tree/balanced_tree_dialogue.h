#pragma once
#include <cstdint>

#include "balanced/balanced_tree.h"
#include "console/console.h"

// Called with the root and the count asked for once the dialogue has built its tree, so that a
// test driver can check it.
using CharWatch = void (*)(const CharNode* root, std::int32_t n);

// The balanced-tree dialogue: a count n, then n values read into a perfectly balanced tree, listed
// once.
void run_balanced_tree(console::Console& con, CharWatch watch = nullptr);

#pragma once
#include "balanced/balanced_tree.h"
#include "console/console.h"

// The balanced-tree dialogue: a count n, then n values read into a perfectly balanced tree, listed
// once.
void run_balanced_tree(console::Console& con, CharWatch watch = nullptr);

#pragma once
#include "avl/avl_tree.h"
#include "console/console.h"

// The avl-count dialogue: a count, that many keys into a counted AVL tree, one listing.
void run_avl_count(console::Console& con, AvlWatch watch = nullptr);

#pragma once
#include "avl/avl_tree.h"
#include "console/console.h"

// The avl-insert-remove dialogue: a count, that many keys into a counted AVL tree, a listing, then
// removals, each followed by a listing, until an empty line.
void run_avl_insert_remove(console::Console& con, AvlWatch watch = nullptr);

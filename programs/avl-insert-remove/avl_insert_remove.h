#pragma once
#include "console/console.h"
#include "programs/avl-dialogue/key_phase.h"

// The avl-insert-remove dialogue: a count, that many keys into a counted AVL tree, a listing, then
// removals, each followed by a listing, until an empty line.
void run_avl_insert_remove(console::Console& con, AvlWatch watch = nullptr);

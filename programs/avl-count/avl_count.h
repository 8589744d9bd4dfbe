#pragma once
#include "console/console.h"
#include "programs/avl-dialogue/key_phase.h"

// The avl-count dialogue: a count, that many keys into a counted AVL tree, one listing.
void run_avl_count(console::Console& con, AvlWatch watch = nullptr);

#pragma once
// The part of the dialogue that both AVL programs share: the keys read into the tree.

#include <cstdint>

#include "avl/avl_tree.h"
#include "console/console.h"
#include "store/node_store.h"

// Called with the root after every change a dialogue makes to its tree, so that a test driver can
// check the invariants of a whole dialogue as it runs.
using AvlWatch = void (*)(const AvlNode* root);

// For i = 1 to n, the prompt "Forneca o no <i>: ", a line, and its key inserted. Stops early, with
// the keys read so far, when the input ends.
void read_keys(console::Console& con, std::int32_t n, AvlNode*& root, store::NodeStore<AvlNode>& nodes, AvlWatch watch);

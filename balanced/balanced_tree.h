#pragma once
// The perfectly balanced character tree: its shape follows from the node count alone (at every
// node, floor(s/2) nodes on the left and the other s - floor(s/2) - 1 on the right of its s), and
// its values are read from the console root first, the whole left subtree before the right.

#include <cstdint>

#include "console/console.h"
#include "console/parse.h"
#include "store/node_store.h"

struct CharNode {
    console::Character value; // one byte, or one whole UTF-8 character

    CharNode* left;
    CharNode* right;
};

// Builds a tree of `n` nodes, prompting "Informe o valor do no: " and reading one value line per
// node; its value is the line's first character, and an empty line gives the blank. When the input ends early, the nodes read so far keep their
// places and the rest are left out, without a further prompt.
CharNode* build_balanced(std::int32_t n, console::Console& con, store::NodeStore<CharNode>& nodes);

// The node's line in the listing: its character.
void write_node_line(console::Output& out, const CharNode& node);

#pragma once
// The indented in-order listing shared by every node kind: the keys from top to bottom in
// ascending order, each after one blank per level of depth, so the tree reads as if laid on its
// side with the root at the left margin. A node kind supplies its own line through
// write_node_line(Console&, const Node&), found beside the node's type.

#include "console/console.h"

namespace console {

template <class Node>
void list_tree(Console& con, const Node* node, int depth)
{
    if (node == nullptr) {
        return;
    }
    // The right subtree is wanted only after the whole left one; asking for it now lets memory
    // fetch it meanwhile.
    __builtin_prefetch(node->right);
    list_tree(con, node->left, depth + 1);
    write_blanks(con, static_cast<std::size_t>(depth));
    write_node_line(con, *node);
    list_tree(con, node->right, depth + 1);
}

} // namespace console

#pragma once
// The indented in-order listing shared by every node kind: the keys from top to bottom in
// ascending order, each after one blank per level of depth, so the tree reads as if laid on its
// side with the root at the left margin. A node kind supplies its own line through
// write_node_line(Output&, const Node&), found beside the node's type.

#include "console/output.h"

namespace console {

template <class Node>
void list_tree(Output& out, const Node* node, int depth)
{
    if (node == nullptr) {
        return;
    }
    // The right subtree is wanted only after the whole left one; asking for it now lets memory
    // fetch it meanwhile.
    __builtin_prefetch(node->right);
    list_tree(out, node->left, depth + 1);
    out.write_blanks(static_cast<std::size_t>(depth));
    write_node_line(out, *node);
    list_tree(out, node->right, depth + 1);
}

} // namespace console

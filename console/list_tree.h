#pragma once
// The indented in-order listing shared by every node kind: the keys from top to bottom in
// ascending order, each after one blank per level of depth, so the tree reads as if laid on its
// side with the root at the left margin. A node kind supplies its own line through
// write_node_line(Output&, const Node&), found beside the node's type.

#include <array>
#include <cstddef>

#include "console/output.h"
#include "store/prefetch.h"

namespace console {

namespace detail {

// The listing meets the nodes in key order, which in a tree grown from keys in no order is not
// the order they lie in memory: in a tree larger than the cache, every node would be a miss, and
// each one waits for the one before, since only its parent says where it is. So the listing
// first walks each band of `band_levels` levels breadth first, asking memory for every node as
// soon as its parent is read: the nodes of one level do not depend on each other, their misses
// overlap, and the listing of the band then finds them in the cache.
inline constexpr int band_levels = 8;

template <class Node>
void warm_band(const Node* top)
{
    std::array<const Node*, (std::size_t{1} << band_levels) - 1> band; // level k holds 2^k at most
    std::size_t size = 0;
    band[size++] = top;
    std::size_t level_begin = 0;
    for (int level = 1; level < band_levels; ++level) {
        const std::size_t level_end = size;
        for (std::size_t i = level_begin; i < level_end; ++i) {
            for (const Node* child : {band[i]->left, band[i]->right}) {
                if (child != nullptr) {
                    store::prefetch(child);
                    band[size++] = child;
                }
            }
        }
        level_begin = level_end;
    }
    // The children of the bottom level are the tops of the bands below.
    for (std::size_t i = level_begin; i < size; ++i) {
        store::prefetch(band[i]->left);
        store::prefetch(band[i]->right);
    }
}

} // namespace detail

template <class Node>
void list_tree(Output& out, const Node* node, int depth)
{
    if (node == nullptr) {
        return;
    }
    if (depth % detail::band_levels == 0) {
        detail::warm_band(node);
    }
    list_tree(out, node->left, depth + 1);
    out.write_blanks(static_cast<std::size_t>(depth));
    write_node_line(out, *node);
    list_tree(out, node->right, depth + 1);
}

} // namespace console

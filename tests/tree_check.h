#pragma once
// Independent checks of the trees' invariants, written from their definitions rather than from the
// code under test: heights are measured, not trusted, and the contents are read back in order.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "avl/avl_tree.h"
#include "balanced/balanced_tree.h"

namespace check {

// Returns "" when every node below `root` keeps the search order, the height rule and its balance
// field, and has a positive count; else a description of the first fault. `height` receives the
// height of the tree.
inline std::string avl_fault(const AvlNode* node, int& height, const std::int64_t low = INT64_MIN,
                             const std::int64_t high = INT64_MAX)
{
    if (node == nullptr) {
        height = 0;
        return "";
    }
    const std::string at = " at key " + std::to_string(node->key);
    if (node->key <= low || node->key >= high) {
        return "order broken" + at;
    }
    if (node->count < 1) {
        return "count below 1" + at;
    }
    int left = 0;
    int right = 0;
    if (std::string fault = avl_fault(node->left, left, low, node->key); !fault.empty()) {
        return fault;
    }
    if (std::string fault = avl_fault(node->right, right, node->key, high); !fault.empty()) {
        return fault;
    }
    if (right - left < -1 || right - left > 1) {
        return "heights differ by " + std::to_string(right - left) + at;
    }
    if (node->balance != right - left) {
        return "balance " + std::to_string(node->balance) + " for heights " + std::to_string(right - left) + at;
    }
    height = 1 + (left > right ? left : right);
    return "";
}

inline std::string avl_fault(const AvlNode* root)
{
    int height = 0;
    return avl_fault(root, height);
}

inline void collect(const AvlNode* node, std::map<std::int32_t, std::int32_t>& into)
{
    if (node != nullptr) {
        collect(node->left, into);
        into.emplace(node->key, node->count);
        collect(node->right, into);
    }
}

inline std::map<std::int32_t, std::int32_t> contents(const AvlNode* root)
{
    std::map<std::int32_t, std::int32_t> found;
    collect(root, found);
    return found;
}

inline int size_of(const CharNode* node)
{
    return node == nullptr ? 0 : 1 + size_of(node->left) + size_of(node->right);
}

// "" when the tree under `node` is the perfectly balanced tree of `n` nodes (floor(s/2) nodes on
// the left of every node of s, the rest but itself on the right), or its first nodes in pre-order,
// as the input left them when it ended early; `complete` tells which. Only the nodes present are
// visited, so a huge `n` costs nothing.
inline std::string balanced_fault(const CharNode* node, std::int64_t n, bool& complete)
{
    complete = n == 0;
    if (n == 0) {
        return node == nullptr ? "" : "a node where the shape has none";
    }
    if (node == nullptr) {
        return "";
    }
    const std::int64_t nl = n / 2;
    bool left_complete = false;
    if (std::string fault = balanced_fault(node->left, nl, left_complete); !fault.empty()) {
        return fault;
    }
    if (!left_complete) {
        return node->right == nullptr ? "" : "a right subtree after an unfinished left one";
    }
    return balanced_fault(node->right, n - nl - 1, complete);
}

inline void preorder(const CharNode* node, std::string& into)
{
    if (node != nullptr) {
        into += node->value.text();
        preorder(node->left, into);
        preorder(node->right, into);
    }
}

} // namespace check

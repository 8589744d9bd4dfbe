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

// "" when every node of `s` nodes has floor(s/2) on its left and the rest but itself on its right.
inline std::string balanced_fault(const CharNode* node)
{
    if (node == nullptr) {
        return "";
    }
    const int s = size_of(node);
    if (size_of(node->left) != s / 2 || size_of(node->right) != s - s / 2 - 1) {
        return "subtree sizes " + std::to_string(size_of(node->left)) + "/" + std::to_string(size_of(node->right)) +
               " under a node of " + std::to_string(s);
    }
    std::string fault = balanced_fault(node->left);
    return fault.empty() ? balanced_fault(node->right) : fault;
}

inline void preorder(const CharNode* node, std::string& into)
{
    if (node != nullptr) {
        into += node->value;
        preorder(node->left, into);
        preorder(node->right, into);
    }
}

} // namespace check

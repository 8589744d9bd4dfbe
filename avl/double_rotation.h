#pragma once
// The double rotations, the same for insertion and removal. Internal to the tree.

#include <cstdint>

#include "avl/avl_tree.h"

// `p` leans left by two and its left child leans right: the left child's right child becomes the
// root of this subtree, balanced, with the old left child and `p` as its children.
inline void rotate_left_right(AvlNode*& p)
{
    AvlNode* p1 = p->left;
    AvlNode* p2 = p1->right;
    const std::int32_t b2 = p2->balance; // read before any balance is written
    p1->right = p2->left;
    p2->left = p1;
    p->left = p2->right;
    p2->right = p;
    p->balance = b2 == -1 ? +1 : 0;
    p1->balance = b2 == +1 ? -1 : 0;
    p2->balance = 0;
    p = p2;
}

// The mirror image: `p` leans right by two and its right child leans left.
inline void rotate_right_left(AvlNode*& p)
{
    AvlNode* p1 = p->right;
    AvlNode* p2 = p1->left;
    const std::int32_t b2 = p2->balance;
    p1->left = p2->right;
    p2->right = p1;
    p->right = p2->left;
    p2->left = p;
    p->balance = b2 == +1 ? -1 : 0;
    p1->balance = b2 == -1 ? +1 : 0;
    p2->balance = 0;
    p = p2;
}

/*
 * Removes a key by recursive descent and restores balance while the calls return. A node with at
 * most one child is replaced by that child, while one with two children takes over its
 * predecessor's contents, so the node that leaves the tree is lower down. Each caller then repairs
 * the side it descended into, and stops once a subtree has kept its height.
 */
#include <cstdint>

#include "avl/avl_tree.h"
#include "avl/double_rotation.h"
#include "console/format.h"

void rebalance_left_shrunk(AvlNode*& p, bool& height_changed)
{
    switch (p->balance) {
    case -1:
        p->balance = 0;
        return;
    case 0:
        p->balance = +1;
        height_changed = false;
        return;
    default:
        break;
    }
    AvlNode* p1 = p->right;
    const std::int32_t b1 = p1->balance;
    if (b1 >= 0) {
        p->right = p1->left;
        p1->left = p;
        // Level siblings occur only in removal. Take 2 with children 1 and 4, where 4 has 3 and 5:
        // removing 1 makes 4 the root at -1 and 2 its left child at +1 holding 3. The height stays
        // 3, so the report stops here.
        if (b1 == 0) {
            p->balance = +1;
            p1->balance = -1;
            height_changed = false;
        } else {
            p->balance = 0;
            p1->balance = 0;
        }
        p = p1;
    } else {
        // This rotation lowers the subtree by one level, so the flag stays set for the caller.
        rotate_right_left(p);
    }
}

void rebalance_right_shrunk(AvlNode*& p, bool& height_changed)
{
    switch (p->balance) {
    case +1:
        p->balance = 0;
        return;
    case 0:
        p->balance = -1;
        height_changed = false;
        return;
    default:
        break;
    }
    AvlNode* p1 = p->left;
    const std::int32_t b1 = p1->balance;
    if (b1 <= 0) {
        p->left = p1->right;
        p1->right = p;
        if (b1 == 0) {
            p->balance = -1;
            p1->balance = +1;
            height_changed = false;
        } else {
            p->balance = 0;
            p1->balance = 0;
        }
        p = p1;
    } else {
        rotate_left_right(p);
    }
}

void take_predecessor(AvlNode& found, AvlNode*& r, bool& height_changed)
{
    // The link must not be null on entry. The largest key has no right child, so the walk goes
    // only right, and only right-side repairs are needed on return.
    if (r->right != nullptr) {
        take_predecessor(found, r->right, height_changed);
        if (height_changed) {
            rebalance_right_shrunk(r, height_changed);
        }
        return;
    }
    // The node keeps its place and balance and takes over the predecessor's key and count.
    found.key = r->key;
    found.count = r->count;
    // The copies come first, because this assignment makes the link lead elsewhere.
    r = r->left;
    height_changed = true;
}

void remove_key(std::int32_t x, AvlNode*& p, bool& height_changed, console::Output& out)
{
    if (p == nullptr) {
        console::print<"O no %d nao se encontra na arvore\n">(out, x);
        height_changed = false;
    } else if (x < p->key) {
        remove_key(x, p->left, height_changed, out);
        if (height_changed) {
            rebalance_left_shrunk(p, height_changed);
        }
    } else if (x > p->key) {
        remove_key(x, p->right, height_changed, out);
        if (height_changed) {
            rebalance_right_shrunk(p, height_changed);
        }
    } else if (p->right == nullptr) {
        // A leaf ends here too, and its link becomes null.
        p = p->left;
        height_changed = true;
    } else if (p->left == nullptr) {
        p = p->right;
        height_changed = true;
    } else {
        take_predecessor(*p, p->left, height_changed);
        if (height_changed) {
            rebalance_left_shrunk(p, height_changed);
        }
    }
}

/*
 * Inserts keys by walking down the search path recursively and repairing balances on the way back
 * up. After each recursive call that reports growth, insert_key passes its own link to grown_left
 * or grown_right. That step cancels the growth, passes it on or rotates, and once the flag is
 * cleared no higher ancestor is touched.
 */
#include <cstdint>

#include "avl/avl_tree.h"
#include "avl/double_rotation.h"
#include "console/format.h"

namespace {

void grown_left(AvlNode*& p, bool& h)
{
    switch (p->balance) {
    case +1:
        p->balance = 0;
        h = false;
        return;
    case 0:
        p->balance = -1;
        return;
    default:
        break;
    }
    AvlNode* p1 = p->left;
    // Inserting 3, 2, 1 gets here at 3 with p1 = 2 at -1, so 2 becomes the root over 1 and 3. The
    // order 3, 1, 2 gives p1 = 1 at +1 and needs the double rotation.
    if (p1->balance == -1) {
        p->left = p1->right;
        p1->right = p;
        p->balance = 0;
        p = p1;
        p->balance = 0;
    } else {
        rotate_left_right(p);
    }
    h = false;
}

void grown_right(AvlNode*& p, bool& h)
{
    switch (p->balance) {
    case -1:
        p->balance = 0;
        h = false;
        return;
    case 0:
        p->balance = +1;
        return;
    default:
        break;
    }
    AvlNode* p1 = p->right;
    if (p1->balance == +1) {
        p->right = p1->left;
        p1->left = p;
        p->balance = 0;
        p = p1;
        p->balance = 0;
    } else {
        rotate_right_left(p);
    }
    h = false;
}

} // namespace

void insert_key(std::int32_t x, AvlNode*& p, bool& height_changed, store::NodeStore<AvlNode>& nodes)
{
    if (p == nullptr) {
        p = nodes.make(AvlNode{.key = x, .count = 1, .balance = 0, .left = nullptr, .right = nullptr});
        height_changed = true;
    } else if (x < p->key) {
        insert_key(x, p->left, height_changed, nodes);
        if (height_changed) {
            grown_left(p, height_changed);
        }
    } else if (x > p->key) {
        insert_key(x, p->right, height_changed, nodes);
        if (height_changed) {
            grown_right(p, height_changed);
        }
    } else {
        raise_count(*p);
        height_changed = false;
    }
}

void write_node_line(console::Output& out, const AvlNode& node)
{
    console::print<"%d com %d ocorrencia(s)\n">(out, node.key, node.count);
}

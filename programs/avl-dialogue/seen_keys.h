#pragma once
// Why this exists: when the same few keys come again and again (a million keys from 0..999), most
// of the key phase's time would go into insert_key's recursive walk down the tree to a node that
// is already there. Such a key is found instead by a plain descent, find_key, or before that in
// the cache of keys seen: for each of a few thousand slots, the last key found in it and its node,
// so that a repeat costs one look at a slot instead of a descent. The cache is valid while keys are
// only inserted: a node then keeps its key, whatever rotations do to the links around it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "avl/avl_tree.h"
#include "programs/avl-dialogue/either_way.h"

// The node that holds `x` below `p`, or null. A loop, not a recursion: finding a key needs no way
// back up. The step down hints to the compiler that either child is as likely, which asks it to
// select the child rather than branch on a compare that a predictor would get wrong half the time.
// A hint only: bench/README.md says what the compilers made of it and what that was worth.
inline AvlNode* find_key(std::int32_t x, AvlNode* p)
{
    while (p != nullptr && p->key != x) {
        p = EITHER_WAY(x < p->key) ? p->left : p->right;
    }
    return p;
}

class SeenKeys {
public:
    AvlNode* find(std::int32_t key) const
    {
        const Slot& slot = slots_[slot_of(key)];
        return slot.key == key ? slot.node : nullptr;
    }

    void remember(AvlNode* node) { slots_[slot_of(node->key)] = Slot{node->key, node}; }

private:
    struct Slot {
        std::int32_t key = 0;
        AvlNode* node = nullptr; // none yet
    };
    static constexpr int slot_bits = 11;

    // Fibonacci hashing: nearby keys land far apart.
    static std::size_t slot_of(std::int32_t key)
    {
        return (static_cast<std::uint32_t>(key) * 2654435769u) >> (32 - slot_bits);
    }

    std::array<Slot, std::size_t{1} << slot_bits> slots_{};
};

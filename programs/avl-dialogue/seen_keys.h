#pragma once
// Why this exists: when the same few keys come again and again (a million keys from 0..999), most
// of the key phase's time would go into walking down the tree to a node that is already there.
// This remembers, for each of a few thousand slots, the last key found in it and its node, so that
// a repeat costs one look at a slot instead of a descent. It is valid while keys are only
// inserted: a node then keeps its key, whatever rotations do to the links around it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "avl/avl_tree.h"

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

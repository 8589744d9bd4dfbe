#pragma once
// The one owner of a program's tree nodes. The trees never give a node back before the program
// ends, so nodes are carved one after another from large blocks, and every block is released at
// once when the store ends: no per-node free, no recursive teardown.

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace store {

struct Block {
    void* base;
    std::size_t align;
};

struct NodeStore {
    std::vector<Block> blocks;
    std::byte* next = nullptr;
    std::size_t room = 0;
    std::size_t next_block_size = 16 * 1024; // grows to `large_block` so small trees stay small
    std::size_t bytes_taken = 0;

    static constexpr std::size_t large_block = 2 * 1024 * 1024;

    NodeStore() = default;
    ~NodeStore();
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;
};

// Room for `size` bytes at `align`. Running out of memory goes through the program's new-handler.
void* take_bytes(NodeStore& store, std::size_t size, std::size_t align);

template <class Node>
Node* make_node(NodeStore& store, const Node& init)
{
    static_assert(std::is_trivially_destructible_v<Node>, "nodes are never destroyed one by one");
    return ::new (take_bytes(store, sizeof(Node), alignof(Node))) Node(init);
}

} // namespace store

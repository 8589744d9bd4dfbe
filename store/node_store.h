#pragma once
// The one owner of a program's tree nodes. The trees never give a node back before the program
// ends, so nodes are carved one after another from large blocks, and every block is released at
// once when the store ends: no per-node free, no recursive teardown.

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace store {

class NodeStore {
public:
    NodeStore() = default;
    ~NodeStore();
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;

    // Room for `size` bytes at `align`. Running out of memory goes through the program's
    // new-handler, as operator new does.
    void* take_bytes(std::size_t size, std::size_t align);

    // How many nodes have been made. A store serves one tree, so this is how many nodes its tree
    // has made, those since unlinked included.
    std::size_t made() const { return made_; }

    static constexpr std::size_t large_block = 2 * 1024 * 1024;

private:
    struct Block {
        void* base;
        std::size_t size;
    };
    void add_block();

    std::vector<Block> blocks_;
    std::byte* next_ = nullptr;
    std::size_t room_ = 0;
    std::size_t next_block_size_ = 16 * 1024; // grows to `large_block` so small trees stay small
    std::size_t made_ = 0;
};

template <class Node>
Node* make_node(NodeStore& store, const Node& init)
{
    static_assert(std::is_trivially_destructible_v<Node>, "nodes are never destroyed one by one");
    return ::new (store.take_bytes(sizeof(Node), alignof(Node))) Node(init);
}

} // namespace store

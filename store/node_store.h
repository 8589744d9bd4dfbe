#pragma once
// The one owner of a tree's nodes. The trees never give a node back before the program ends, so
// nodes are carved one after another from large blocks, and every block is released at once when
// the store ends: no per-node free, no recursive teardown.

#include <cstddef>
#include <new>
#include <type_traits>
#include <vector>

namespace store {

// The blocks behind a NodeStore.
class Blocks {
public:
    Blocks() = default;
    ~Blocks();
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;

    // Room for `size` bytes at `align`. Running out of memory goes through the program's
    // new-handler, as operator new does.
    void* take(std::size_t size, std::size_t align);

    // The bytes of all the blocks taken from the system so far.
    std::size_t reserved() const { return reserved_; }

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
    std::size_t reserved_ = 0;
};

// Nodes of one type only, so that how many it has made is how many nodes its tree has made
// (those since unlinked included), whatever else the program allocates.
template <class Node>
class NodeStore {
    static_assert(std::is_trivially_destructible_v<Node>, "nodes are never destroyed one by one");

public:
    Node* make(const Node& init)
    {
        ++made_;
        return ::new (blocks_.take(sizeof(Node), alignof(Node))) Node(init);
    }

    std::size_t made() const { return made_; }
    std::size_t reserved() const { return blocks_.reserved(); } // the memory behind the nodes

private:
    Blocks blocks_;
    std::size_t made_ = 0;
};

} // namespace store

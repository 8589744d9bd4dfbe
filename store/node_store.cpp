#include "store/node_store.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace store {
namespace {

void add_block(NodeStore& store)
{
    const std::size_t size = store.next_block_size;
    // Large blocks are aligned to the huge-page size, so the kernel can back them with huge pages
    // and a walk through a big tree misses the TLB far less often.
    const std::size_t align = size >= NodeStore::large_block ? NodeStore::large_block : alignof(std::max_align_t);
    void* base = ::operator new(size, std::align_val_t{align});
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (align == NodeStore::large_block) {
        ::madvise(base, size, MADV_HUGEPAGE);
    }
#endif
    store.blocks.push_back(Block{base, align});
    store.next = static_cast<std::byte*>(base);
    store.room = size;
    if (store.next_block_size < NodeStore::large_block) {
        store.next_block_size *= 2;
    }
}

std::size_t padding_for(const std::byte* at, std::size_t align)
{
    return (align - reinterpret_cast<std::uintptr_t>(at) % align) % align;
}

} // namespace

NodeStore::~NodeStore()
{
    for (const Block& block : blocks) {
        ::operator delete(block.base, std::align_val_t{block.align});
    }
}

void* take_bytes(NodeStore& store, std::size_t size, std::size_t align)
{
    std::size_t padding = padding_for(store.next, align);
    if (store.next == nullptr || padding + size > store.room) {
        add_block(store);
        padding = 0;
    }
    std::byte* node = store.next + padding;
    store.next = node + size;
    store.room -= padding + size;
    store.bytes_taken += size;
    return node;
}

} // namespace store

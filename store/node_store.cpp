#include "store/node_store.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace store {
namespace {

#ifdef __linux__
// A large block is mapped on its own, at an address aligned to the huge-page size, so that the
// kernel can back it with huge pages and a walk through a big tree misses the TLB far less often.
// It costs its own size in address space, which a limit (ulimit -v) counts: mappings are placed
// one below the other, so after the first an exact mapping is mostly aligned already, and a
// mapping one block larger, trimmed to the aligned block, is the last resort.
void* map(void* hint, std::size_t size)
{
    void* mapped = ::mmap(hint, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

void* map_aligned(std::size_t size)
{
    constexpr std::uintptr_t align = Blocks::large_block;
    const auto is_aligned = [](const void* at) { return reinterpret_cast<std::uintptr_t>(at) % align == 0; };
    void* block = map(nullptr, size);
    if (block == nullptr || is_aligned(block)) {
        return block;
    }
    ::munmap(block, size);
    block = map(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(block) / align * align), size);
    if (block != nullptr && is_aligned(block)) {
        return block;
    }
    if (block != nullptr) {
        ::munmap(block, size);
    }
    void* wider = map(nullptr, size + align);
    if (wider == nullptr) {
        return nullptr;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(wider);
    const std::uintptr_t aligned = (start + align - 1) / align * align;
    if (aligned > start) {
        ::munmap(wider, aligned - start);
    }
    if (start + align > aligned) {
        ::munmap(reinterpret_cast<void*>(aligned + size), start + align - aligned);
    }
    return reinterpret_cast<void*>(aligned);
}

void release(void* base, std::size_t size)
{
    if (size >= Blocks::large_block) {
        ::munmap(base, size);
    } else {
        ::operator delete(base);
    }
}

void* allocate(std::size_t size)
{
    if (size < Blocks::large_block) {
        return ::operator new(size);
    }
    // Out of memory goes where operator new would send it.
    void* block = nullptr;
    while ((block = map_aligned(size)) == nullptr) {
        const std::new_handler out_of_memory = std::get_new_handler();
        if (out_of_memory == nullptr) {
            throw std::bad_alloc();
        }
        out_of_memory();
    }
#ifdef MADV_HUGEPAGE
    ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return block;
}
#else
void* allocate(std::size_t size) { return ::operator new(size); }
void release(void* base, std::size_t) { ::operator delete(base); }
#endif

std::size_t padding_for(const std::byte* at, std::size_t align)
{
    return (align - reinterpret_cast<std::uintptr_t>(at) % align) % align;
}

} // namespace

Blocks::~Blocks()
{
    for (const Block& block : blocks_) {
        release(block.base, block.size);
    }
}

void Blocks::add_block()
{
    const std::size_t size = next_block_size_;
    void* base = allocate(size);
    blocks_.push_back(Block{base, size});
    reserved_ += size;
    next_ = static_cast<std::byte*>(base);
    room_ = size;
    if (next_block_size_ < large_block) {
        next_block_size_ *= 2;
    }
}

void* Blocks::take(std::size_t size, std::size_t align)
{
    std::size_t padding = padding_for(next_, align);
    if (next_ == nullptr || padding + size > room_) {
        add_block();
        padding = 0;
    }
    std::byte* node = next_ + padding;
    next_ = node + size;
    room_ -= padding + size;
    return node;
}

} // namespace store

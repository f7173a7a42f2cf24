/*
 * Serves small blocks from free lists, one per 8-byte size step, and passes larger requests to the
 * global operators. An empty list is refilled with a whole batch, and freed blocks go back to the
 * head of their list. The lists have no lock, so calls must not overlap between threads.
 */
#include "ui/SizeClassPool.h"

#include <array>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kGranularity = 8;
constexpr std::size_t kClassCount = SizeClassPool::kMaxPooledSize / kGranularity;

// The link occupies the free block's own first bytes, so free blocks need no extra bookkeeping
// memory.
struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, kClassCount>& freeLists()
{
    static std::array<FreeBlock*, kClassCount> lists{};
    return lists;
}

// Sizes 1 to 8 give class 0 and 9 to 16 class 1; size 0 shares class 0.
std::size_t classOf(std::size_t size)
{
    return size == 0 ? 0 : (size - 1) / kGranularity;
}

// One allocation of a batch of blocks, chained into the free list. The
// batch is never freed: pool memory stays with the process.
void refill(std::size_t sizeClass)
{
    const std::size_t blockSize = (sizeClass + 1) * kGranularity;
    auto* batch = static_cast<char*>(std::malloc(blockSize * SizeClassPool::kBlocksPerRefill));
    if (!batch)
        throw std::bad_alloc();
    FreeBlock*& head = freeLists()[sizeClass];
    // Chaining from the last block backwards makes the list hand out ascending addresses.
    for (std::size_t i = SizeClassPool::kBlocksPerRefill; i-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(batch + i * blockSize);
        block->next = head;
        head = block;
    }
}

} // namespace

void* SizeClassPool::allocate(std::size_t size)
{
    if (size > kMaxPooledSize)
        return ::operator new(size);
    const std::size_t sizeClass = classOf(size);
    FreeBlock*& head = freeLists()[sizeClass];
    if (!head)
        refill(sizeClass);
    FreeBlock* block = head;
    head = block->next;
    return block;
}

// The size must fall in the same class as at allocation, or the block would join a list of another
// block size.
void SizeClassPool::deallocate(void* block, std::size_t size)
{
    if (!block)
        return;
    if (size > kMaxPooledSize) {
        ::operator delete(block);
        return;
    }
    FreeBlock*& head = freeLists()[classOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = head;
    head = freed;
}

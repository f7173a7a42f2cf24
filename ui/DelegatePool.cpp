/*
 * Hands out storage from one static array through a last-in, first-out free list and falls back to
 * the heap. Release must return a block to where it came from, which owns decides by address.
 */
#include "ui/DelegatePool.h"

#include "ui/Delegate.h"

#include <new>

namespace {

// A free record holds the link and a used one the delegate's bytes in the same place, so the list
// needs no extra memory.
union Record {
    Record* next;
    alignas(Delegate) unsigned char storage[sizeof(Delegate)];
};

struct Pool {
    Record records[DelegatePool::kCapacity];
    Record* freeList = nullptr;
    std::size_t inUse = 0;

    Pool()
    {
        // Counting down leaves records[0] at the head, so the first allocations walk the array
        // upwards.
        for (std::size_t i = DelegatePool::kCapacity; i-- > 0;) {
            records[i].next = freeList;
            freeList = &records[i];
        }
    }

    bool owns(const void* block) const
    {
        const auto* record = static_cast<const Record*>(block);
        return record >= records && record < records + DelegatePool::kCapacity;
    }
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

} // namespace

void* DelegatePool::allocate(std::size_t size)
{
    Pool& p = pool();
    if (size > sizeof(Record) || !p.freeList)
        return ::operator new(size);
    Record* record = p.freeList;
    p.freeList = record->next;
    ++p.inUse;
    return record;
}

void DelegatePool::deallocate(void* block, std::size_t size)
{
    Pool& p = pool();
    if (!p.owns(block)) {
        ::operator delete(block, size);
        return;
    }
    auto* record = static_cast<Record*>(block);
    record->next = p.freeList;
    p.freeList = record;
    --p.inUse;
}

std::size_t DelegatePool::pooledInUse()
{
    return pool().inUse;
}

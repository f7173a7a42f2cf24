#pragma once
// Storage for delegates: a fixed block of records chained into a free list on
// first use. When it runs dry, records come from the heap instead, so creating
// a delegate never fails for want of pool space. UI thread only.

#include <cstddef>

class DelegatePool {
public:
    static constexpr std::size_t kCapacity = 50000;

    static void* allocate(std::size_t size);
    static void deallocate(void* record, std::size_t size);

    // Records of the fixed block currently handed out.
    static std::size_t pooledInUse();
};

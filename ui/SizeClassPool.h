#pragma once
// Allocator for the many small objects of the control tree: requests of up to
// 1024 bytes come from free lists kept per block size (8-byte steps), refilled
// 100 blocks at a time and never given back; larger requests go to the heap.
// Callers pass the size back when freeing (class-specific sized delete does
// that, also for polymorphic objects), so blocks carry no header.
// UI thread only, like everything it serves.

#include <cstddef>

class SizeClassPool {
public:
    static constexpr std::size_t kMaxPooledSize = 1024;
    static constexpr std::size_t kBlocksPerRefill = 100;

    static void* allocate(std::size_t size);
    static void deallocate(void* block, std::size_t size);
};

#pragma once
// The most private memory this process had committed while the object
// lived, sampled every millisecond on a thread of its own: what Windows
// counts as the process's private bytes.

#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

class PeakPrivateBytes {
public:
    PeakPrivateBytes() : m_peak(current()), m_thread(CreateThread(nullptr, 0, sample, this, 0, nullptr)) {}
    ~PeakPrivateBytes() { stop(); }
    PeakPrivateBytes(const PeakPrivateBytes&) = delete;
    PeakPrivateBytes& operator=(const PeakPrivateBytes&) = delete;

    // Stops sampling; the peak up to now.
    size_t peak()
    {
        stop();
        return m_peak;
    }

    static size_t current()
    {
        size_t total = 0;
        MEMORY_BASIC_INFORMATION info;
        for (const uint8_t* at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;) {
            if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
                total += info.RegionSize;
            const uint8_t* next = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize;
            if (next <= at)
                break;
            at = next;
        }
        return total;
    }

private:
    static DWORD WINAPI sample(void* param)
    {
        auto* self = static_cast<PeakPrivateBytes*>(param);
        while (!self->m_stop) {
            self->m_peak = std::max<size_t>(self->m_peak, current());
            Sleep(1);
        }
        return 0;
    }

    void stop()
    {
        m_stop = true;
        if (m_thread)
            WaitForSingleObject(m_thread.get(), INFINITE);
        m_thread.reset();
        m_peak = std::max<size_t>(m_peak, current());
    }

    std::atomic<size_t> m_peak;
    std::atomic<bool> m_stop{false};
    UniqueHandle m_thread;
};

#pragma once
// The most private memory this process committed above where it stood when
// sampling began, sampled every millisecond on a thread of its own: what
// Windows counts as the process's private bytes. The starting point is taken
// on the sampling thread once it runs, so that its own stack (which Wine
// commits whole) is not counted as the measured work's.

#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

class PeakPrivateBytes {
public:
    // Returns once the sampling thread has taken its starting point.
    PeakPrivateBytes()
        : m_started(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_thread(m_started ? CreateThread(nullptr, 0, sample, this, 0, nullptr) : nullptr)
    {
        if (m_thread)
            WaitForSingleObject(m_started.get(), INFINITE);
    }
    ~PeakPrivateBytes() { stop(); }
    PeakPrivateBytes(const PeakPrivateBytes&) = delete;
    PeakPrivateBytes& operator=(const PeakPrivateBytes&) = delete;

    // Stops sampling; the most committed above the starting point up to now.
    size_t peakAdded()
    {
        stop();
        return m_peak - std::min<size_t>(m_start, m_peak);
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
        self->m_start = self->m_peak = current();
        SetEvent(self->m_started.get());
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

    std::atomic<size_t> m_start{0};
    std::atomic<size_t> m_peak{0};
    std::atomic<bool> m_stop{false};
    UniqueHandle m_started;
    UniqueHandle m_thread;
};

#pragma once
// The delegates one dispatch will call, collected before any runs so that
// handlers may change handler lists freely. Room for 16 without allocating;
// beyond that it grows, so no handler is ever left out.

#include "ui/Delegate.h"
#include "ui/Event.h"

#include <array>
#include <cstddef>
#include <vector>

class DelegateCollector {
public:
    static constexpr std::size_t kInlineCapacity = 16;

    void add(const DelegateRef& delegate)
    {
        if (m_count < kInlineCapacity)
            m_inline[m_count] = delegate;
        else
            m_overflow.push_back(delegate);
        ++m_count;
    }

    std::size_t size() const { return m_count; }

    // Calls each delegate with (sender, event), first to last or, when
    // `backwards`, last to first. Stops once the event is consumed or
    // `keepGoing` says no; inert delegates are skipped.
    template <typename KeepGoing>
    void invoke(const void* sender, Event& event, bool backwards, KeepGoing keepGoing) const
    {
        for (std::size_t i = 0; i < m_count; ++i) {
            if (event.result != 0 || !keepGoing())
                return;
            at(backwards ? m_count - 1 - i : i)
                ->invoke(reinterpret_cast<uintptr_t>(sender), reinterpret_cast<uintptr_t>(&event));
        }
    }

private:
    const DelegateRef& at(std::size_t index) const
    {
        return index < kInlineCapacity ? m_inline[index] : m_overflow[index - kInlineCapacity];
    }

    std::array<DelegateRef, kInlineCapacity> m_inline;
    std::vector<DelegateRef> m_overflow;
    std::size_t m_count = 0;
};

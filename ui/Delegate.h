#pragma once
// An (object, function) pair called with two 32-bit arguments: for event
// handlers the sender control and the event record, for the bus a null sender
// and the event. Held by shared reference; a cleared delegate is inert, so a
// dispatch that already collected it skips it.

#include <cstddef>
#include <cstdint>
#include <utility>

class Control;
struct Event;

using DelegateFunction = void (*)(void* object, uintptr_t arg1, uintptr_t arg2);

class DelegateRef;

class Delegate {
public:
    static DelegateRef create(void* object, DelegateFunction function);

    // The delegate function that calls `Method(sender, event)` on its object.
    template <auto Method>
    static DelegateFunction forEvent();

    void invoke(uintptr_t arg1, uintptr_t arg2) const
    {
        if (m_function)
            m_function(m_object, arg1, arg2);
    }
    bool inert() const { return m_function == nullptr; }
    void clear() { m_function = nullptr; }
    bool matches(const void* object, DelegateFunction function) const
    {
        return m_object == object && m_function == function;
    }

    static void* operator new(std::size_t size);
    static void operator delete(void* record, std::size_t size);

private:
    friend class DelegateRef;
    Delegate(void* object, DelegateFunction function) : m_object(object), m_function(function) {}

    void* m_object;
    DelegateFunction m_function;
    uint32_t m_references = 0;
};

// Shared reference to a delegate; the last one returns it to its pool.
class DelegateRef {
public:
    DelegateRef() = default;
    explicit DelegateRef(Delegate* delegate) : m_delegate(delegate) { retain(); }
    DelegateRef(const DelegateRef& other) : m_delegate(other.m_delegate) { retain(); }
    DelegateRef(DelegateRef&& other) noexcept : m_delegate(std::exchange(other.m_delegate, nullptr)) {}
    DelegateRef& operator=(DelegateRef other) noexcept
    {
        std::swap(m_delegate, other.m_delegate);
        return *this;
    }
    ~DelegateRef() { release(); }

    Delegate* operator->() const { return m_delegate; }
    Delegate& operator*() const { return *m_delegate; }
    explicit operator bool() const { return m_delegate != nullptr; }

private:
    void retain()
    {
        if (m_delegate)
            ++m_delegate->m_references;
    }
    void release()
    {
        if (m_delegate && --m_delegate->m_references == 0)
            delete m_delegate;
    }

    Delegate* m_delegate = nullptr;
};

namespace DelegateDetail {

template <auto Method>
struct EventMethod;

template <typename T, void (T::*Method)(Control*, Event*)>
struct EventMethod<Method> {
    static void call(void* object, uintptr_t sender, uintptr_t event)
    {
        (static_cast<T*>(object)->*Method)(reinterpret_cast<Control*>(sender), reinterpret_cast<Event*>(event));
    }
};

} // namespace DelegateDetail

template <auto Method>
DelegateFunction Delegate::forEvent()
{
    return &DelegateDetail::EventMethod<Method>::call;
}

#pragma once
// Owners for COM: an interface pointer and one thread's COM initialisation.

#include <objbase.h>

#include "runtime/UniqueHandle.h"

template <typename Interface>
struct ComInterfaceTraits {
    using Handle = Interface*;
    static Handle empty() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    static void close(Handle h) { h->Release(); }
};
template <typename Interface>
using UniqueComInterface = UniqueResource<ComInterfaceTraits<Interface>>;

// CoInitialize for the lifetime of the object; uninitialised again only when
// this call initialised (or re-entered) COM on the thread.
class ComInitialization {
public:
    ComInitialization() : m_initialized(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComInitialization()
    {
        if (m_initialized)
            CoUninitialize();
    }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;

private:
    bool m_initialized;
};

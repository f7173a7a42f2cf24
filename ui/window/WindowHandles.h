#pragma once
// Owners for the handles that only the window host uses.

#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <imm.h>

using UniqueHook = UniqueResource<SimpleTraits<HHOOK, &UnhookWindowsHookEx>>;

template <typename Interface>
void releaseInterface(Interface* object)
{
    object->Release();
}
// One reference to a COM object.
template <typename Interface>
using UniqueInterface = UniqueResource<SimpleTraits<Interface*, &releaseInterface<Interface>>>;

// A window's input-method context for the length of a scope.
class ScopedImeContext {
public:
    explicit ScopedImeContext(HWND hwnd) : m_hwnd(hwnd), m_context(ImmGetContext(hwnd)) {}
    ~ScopedImeContext()
    {
        if (m_context)
            ImmReleaseContext(m_hwnd, m_context);
    }
    ScopedImeContext(const ScopedImeContext&) = delete;
    ScopedImeContext& operator=(const ScopedImeContext&) = delete;

    HIMC get() const { return m_context; }

private:
    HWND m_hwnd;
    HIMC m_context;
};

// BeginPaint and EndPaint around one WM_PAINT.
class ScopedPaint {
public:
    explicit ScopedPaint(HWND hwnd) : m_hwnd(hwnd), m_hdc(BeginPaint(hwnd, &m_paint)) {}
    ~ScopedPaint() { EndPaint(m_hwnd, &m_paint); }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;

    HDC dc() const { return m_hdc; }
    const RECT& area() const { return m_paint.rcPaint; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint{};
    HDC m_hdc;
};

#pragma once
// A hidden window that runs deferred calls on the UI thread: each is posted
// to it as message 1025 and runs, in posting order, whenever the thread pumps
// messages (also inside modal loops).

#include "ui/Delegate.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class Dispatcher {
public:
    static constexpr UINT kDeferredCallMessage = WM_USER + 1;
    static constexpr const wchar_t* kClassName = L"Dispatcher_Quillon124";

    // On the UI thread. Null when the window class or the window could not
    // be created.
    static std::unique_ptr<Dispatcher> create();
    // Runs what is still queued, then destroys the window.
    ~Dispatcher();

    // Any thread. False when the call could not be queued.
    bool post(void* object, DelegateFunction function, uintptr_t arg1, uintptr_t arg2);
    // UI thread: runs every call queued so far.
    void runPending();

    HWND window() const { return m_window.get(); }

private:
    Dispatcher() = default;
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    UniqueWindowClass m_class;
    UniqueWindow m_window;
};

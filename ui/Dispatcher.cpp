/*
 * Defers calls by posting a heap record to a hidden window, whose procedure runs the function and
 * frees the record when the message is dispatched. The class must be registered before the window
 * is made, and the destructor runs what is still queued while the window exists.
 */
#include "ui/Dispatcher.h"

namespace {

// Owned by the posted message until it has run.
struct DeferredCall {
    void* object;
    DelegateFunction function;
    uintptr_t arg1;
    uintptr_t arg2;
};

} // namespace

std::unique_ptr<Dispatcher> Dispatcher::create()
{
    std::unique_ptr<Dispatcher> dispatcher(new Dispatcher);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &Dispatcher::windowProc;
    windowClass.lpszClassName = kClassName;
    dispatcher->m_class.reset(RegisterClassExW(&windowClass));
    if (!dispatcher->m_class)
        return nullptr;
    dispatcher->m_window.reset(CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, nullptr, WS_POPUP, 0, 0, 1, 1, nullptr,
                                               nullptr, nullptr, nullptr));
    if (!dispatcher->m_window)
        return nullptr;
    return dispatcher;
}

Dispatcher::~Dispatcher()
{
    // The window is null when create failed halfway. PeekMessageW with a null handle would take
    // messages of the whole thread.
    if (m_window)
        runPending();
}

bool Dispatcher::post(void* object, DelegateFunction function, uintptr_t arg1, uintptr_t arg2)
{
    auto call = std::make_unique<DeferredCall>(DeferredCall{object, function, arg1, arg2});
    if (!PostMessageW(m_window.get(), kDeferredCallMessage, reinterpret_cast<WPARAM>(call.get()), 0))
        return false;
    // The posted message now owns the record, and windowProc takes it back.
    call.release();
    return true;
}

void Dispatcher::runPending()
{
    MSG message;
    // Calls posted by a call that runs here are picked up too, since the loop ends only when
    // nothing is left for this window.
    while (PeekMessageW(&message, m_window.get(), 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

LRESULT CALLBACK Dispatcher::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != kDeferredCallMessage)
        return DefWindowProcW(window, message, wParam, lParam);
    const std::unique_ptr<DeferredCall> call(reinterpret_cast<DeferredCall*>(wParam));
    if (call->function)
        call->function(call->object, call->arg1, call->arg2);
    return 0;
}

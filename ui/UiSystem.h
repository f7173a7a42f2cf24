#pragma once
// The process-wide UI object, from initUi at start-up until shutdownUi after
// the setup script has returned: the dispatcher for deferred calls, the
// notification bus, the alpha-blending entry point and the hooks through
// which the script host and the style registry meet the control tree.
//
// The pointer to it is guarded by uiLock so that any thread may post while
// the UI thread tears down; everything else is UI-thread only.

#include "ui/Delegate.h"
#include "ui/Dispatcher.h"
#include "ui/NotificationBus.h"

#include "runtime/CriticalSection.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <cstdint>
#include <memory>

class IAccessibleTree;
class IScriptControlBinding;
class IStylePainter;

class UiSystem {
public:
    using AlphaBlendFunction = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

    // On the UI thread, before any window exists. False when the dispatcher
    // could not be created (or the system already runs).
    static bool initUi();
    // On the UI thread, after every window is gone. Calls still queued run
    // (their events find no live controls); later posts are dropped.
    static void shutdownUi();

    static CriticalSection& uiLock();
    // UI thread; null before initUi and after shutdownUi.
    static UiSystem* instance();

    // Any thread: queues function(object, arg1, arg2) for the UI thread.
    // False, and nothing queued, when the system does not run.
    static bool post(void* object, DelegateFunction function, uintptr_t arg1, uintptr_t arg2);

    // The notification bus; all do nothing when the system does not run.
    static void subscribe(void* object, DelegateFunction function);
    static void unsubscribe(const void* object, DelegateFunction function);
    static void notify(Event& event);

    // Null when msimg32 or its AlphaBlend is missing; drawing copes.
    static AlphaBlendFunction alphaBlend();

    // Set by the script host while a script state exists; null otherwise.
    static IScriptControlBinding* scriptBinding();
    static void setScriptBinding(IScriptControlBinding* binding);
    // Set by whoever owns the style registry.
    static IStylePainter* stylePainter();
    static void setStylePainter(IStylePainter* painter);
    // Set by the controls library; null when nothing answers assistive tools.
    static IAccessibleTree* accessibleTree();
    static void setAccessibleTree(IAccessibleTree* tree);

    HWND dispatcherWindow() const { return m_dispatcher ? m_dispatcher->window() : nullptr; }

private:
    UiSystem() = default;

    // The setter table, the creator registry, the resource registry and the
    // layout loader live in MarkupSystem, which is shut down before this.
    UniqueModule m_imageLibrary;
    AlphaBlendFunction m_alphaBlend = nullptr;
    std::unique_ptr<Dispatcher> m_dispatcher;
    NotificationBus m_bus;
    IScriptControlBinding* m_scriptBinding = nullptr;
    IStylePainter* m_stylePainter = nullptr;
    IAccessibleTree* m_accessibleTree = nullptr;
};

#pragma once
// The controls' accessible view for the window host: WM_GETOBJECT on a
// window's client area is answered with an AccessibleControl for its root.
// The accessibility library is loaded from the system folder on the first
// request; without it (or its functions) requests get no answer.

#include "ui/IAccessibleTree.h"
#include "runtime/UniqueHandle.h"

#include <oleacc.h>

class ControlAccessibility : public IAccessibleTree {
public:
    // Makes the one instance the UI system's accessible tree (the UI system
    // must run); the next shutdownUi forgets it.
    static void install();

    LRESULT clientObject(HWND window, Control& root, WPARAM wParam) override;

private:
    using LresultFromObjectFunction = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using CreateStdAccessibleObjectFunction = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

    bool load();

    bool m_tried = false;
    UniqueModule m_library;
    LresultFromObjectFunction m_lresultFromObject = nullptr;
    CreateStdAccessibleObjectFunction m_createStdAccessibleObject = nullptr;
};

#include "controls/ControlAccessibility.h"

#include "controls/AccessibleControl.h"

#include "runtime/SystemModule.h"
#include "ui/UiSystem.h"

void ControlAccessibility::install()
{
    static ControlAccessibility instance;
    UiSystem::setAccessibleTree(&instance);
}

bool ControlAccessibility::load()
{
    if (m_tried)
        return m_lresultFromObject != nullptr;
    m_tried = true;
    // Not a known library: only the system folder's copy may be loaded.
    m_library = SystemModule::load(L"oleacc.dll");
    if (!m_library)
        return false;
    m_lresultFromObject = SystemModule::function<LresultFromObjectFunction>(m_library.get(), "LresultFromObject");
    m_createStdAccessibleObject =
        SystemModule::function<CreateStdAccessibleObjectFunction>(m_library.get(), "CreateStdAccessibleObject");
    return m_lresultFromObject != nullptr;
}

LRESULT ControlAccessibility::clientObject(HWND window, Control& root, WPARAM wParam)
{
    if (!load())
        return 0;
    // The window's frame object is the client object's parent.
    IAccessible* frame = nullptr;
    if (m_createStdAccessibleObject)
        m_createStdAccessibleObject(window, OBJID_WINDOW, IID_IAccessible, reinterpret_cast<void**>(&frame));
    auto* object = new AccessibleControl(window, root, frame);
    if (frame)
        frame->Release();
    // The result holds its own reference.
    const LRESULT result = m_lresultFromObject(IID_IAccessible, wParam, static_cast<IAccessible*>(object));
    object->Release();
    return result;
}

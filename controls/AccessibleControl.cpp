/*
 * Answers accessibility queries by reading the live control tree at the moment of each call; no
 * role, name or state is cached. Methods that take a child id pass it through resolve(), which
 * starts from self(), so a control that has gone yields E_INVALIDARG there, while methods without
 * an id report CO_E_OBJNOTCONNECTED. Results that name another control are wrapped by objectFor()
 * in a new object with its own reference count. Hidden controls are filtered in shownChildren(),
 * on which child ids, counts, navigation, focus search and hit testing all rest, so they agree on
 * the order.
 */
#include "controls/AccessibleControl.h"

#include "ui/AttrKeys.h"
#include "ui/Control.h"
#include "ui/ControlFlag.h"
#include "ui/IControlWindow.h"
#include "ui/Panel.h"
#include "ui/TabOrder.h"

#include <string>
#include <vector>

namespace {

// Lists the direct children in sibling order, leaving out hidden ones; a control that isn't a
// panel gives an empty list. The pointers are borrowed from the tree and hold only until it
// changes, so callers build the list afresh for each query.
std::vector<Control*> shownChildren(const Control& control)
{
    std::vector<Control*> children;
    // The flag is what makes the downcast below valid: without it a plain control would be read as
    // a Panel.
    if (!control.hasFlag(ControlFlag::IsPanel))
        return children;
    for (Control* child = static_cast<const Panel&>(control).firstChild(); child; child = child->next())
        if (child->isShown())
            children.push_back(child);
    return children;
}

// Depth first, each child before its own descendants. The starting control itself is not compared,
// and nothing below a hidden control is found, even if its own shown flag is set.
Control* shownDescendant(Control& control, uint64_t serial)
{
    for (Control* child : shownChildren(control)) {
        if (child->serial() == serial)
            return child;
        if (Control* found = shownDescendant(*child, serial))
            return found;
    }
    return nullptr;
}

// The innermost shown control at (x, y) in the window's client area.
Control* shownAt(Control& control, POINT client)
{
    // Descends only into a child whose rectangle holds the point, so a part of a grandchild that
    // sticks out of its parent is not hit there. When no child matches, the control itself is the
    // answer, so the result is never null.
    const std::vector<Control*> children = shownChildren(control);
    // Later children are drawn on top.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        RECT area;
        if ((*child)->windowRect(area) && PtInRect(&area, client))
            return shownAt(**child, client);
    }
    return &control;
}

bool isLink(const Control& control)
{
    return control.accessibleRole() == AccessibleRole::Link;
}

bool isCheckable(const Control& control)
{
    return control.accessibleRole() == AccessibleRole::CheckButton;
}

// A role without a case here falls out of the switch and is reported as a graphic.
LONG platformRole(AccessibleRole role)
{
    switch (role) {
    case AccessibleRole::Graphic: return ROLE_SYSTEM_GRAPHIC;
    case AccessibleRole::Grouping: return ROLE_SYSTEM_GROUPING;
    case AccessibleRole::PushButton: return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::CheckButton: return ROLE_SYSTEM_CHECKBUTTON;
    case AccessibleRole::RadioButton: return ROLE_SYSTEM_RADIOBUTTON;
    case AccessibleRole::PageTab: return ROLE_SYSTEM_PAGETAB;
    case AccessibleRole::PageTabList: return ROLE_SYSTEM_PAGETABLIST;
    case AccessibleRole::Link: return ROLE_SYSTEM_LINK;
    case AccessibleRole::StaticText: return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::Text: return ROLE_SYSTEM_TEXT;
    case AccessibleRole::ProgressBar: return ROLE_SYSTEM_PROGRESSBAR;
    case AccessibleRole::TitleBar: return ROLE_SYSTEM_TITLEBAR;
    case AccessibleRole::ScrollBar: return ROLE_SYSTEM_SCROLLBAR;
    case AccessibleRole::Slider: return ROLE_SYSTEM_SLIDER;
    case AccessibleRole::ComboBox: return ROLE_SYSTEM_COMBOBOX;
    case AccessibleRole::List: return ROLE_SYSTEM_LIST;
    }
    return ROLE_SYSTEM_GRAPHIC;
}

// The root is the window's client area and a top-level panel is a page.
LONG roleOf(const Control& control)
{
    // Tested first because the root has no parent for the grandparent test below to follow. Only
    // Grouping changes by depth: a top-level control with another role keeps it.
    if (!control.parent())
        return ROLE_SYSTEM_CLIENT;
    const AccessibleRole role = control.accessibleRole();
    if (role == AccessibleRole::Grouping && !control.parent()->parent())
        return ROLE_SYSTEM_PROPERTYPAGE;
    return platformRole(role);
}

// What a click on it does, for controls that do something when pressed.
bool isPressable(const Control& control)
{
    // TabStop alone is not enough: a control that also has Focusable gets no default action,
    // though accSelect() can still focus it.
    return control.hasFlag(ControlFlag::TabStop) && !control.hasFlag(ControlFlag::Focusable);
}

// Copies the text into a BSTR that the caller must free. The length is passed explicitly, so the
// view needs no terminator. Empty text gives null and S_FALSE, the same answer as noText().
HRESULT giveText(std::wstring_view text, BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (text.empty())
        return S_FALSE;
    *result = SysAllocStringLen(text.data(), UINT(text.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT noText(BSTR* result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return S_FALSE;
}

} // namespace

AccessibleControl::AccessibleControl(HWND window, Control& control, IAccessible* windowObject)
    : m_window(window), m_control(&control), m_windowObject(windowObject)
{
    // This reference is returned in the destructor, so the window's object outlives this one.
    if (m_windowObject)
        m_windowObject->AddRef();
}

AccessibleControl::~AccessibleControl()
{
    if (m_windowObject)
        m_windowObject->Release();
}

HRESULT AccessibleControl::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    // All three interfaces share one pointer, since IAccessible derives from IDispatch and that
    // from IUnknown. COM requires the same IUnknown pointer on every query.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG AccessibleControl::AddRef()
{
    return ULONG(InterlockedIncrement(&m_references));
}

ULONG AccessibleControl::Release()
{
    // The count is kept in a local because the object may be deleted before the return. It starts
    // at 1, so whoever creates an object owns that first reference and must release it.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return ULONG(left);
}

HRESULT AccessibleControl::GetTypeInfoCount(UINT* count)
{
    // Zero tells a client not to ask for type information, in step with the E_NOTIMPL answers
    // below.
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT AccessibleControl::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

HRESULT AccessibleControl::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT AccessibleControl::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

Control* AccessibleControl::self() const
{
    return m_control.get();
}

// Positive ids count from 1: with three shown children, 3 gives children[2] and 4 gives null. Such
// an id shifts when a sibling is shown or hidden, whereas a negative one stays with its control:
// -7 looks for serial 7 at any depth.
Control* AccessibleControl::resolve(const VARIANT& child) const
{
    Control* control = self();
    if (!control || child.vt != VT_I4)
        return nullptr;
    if (child.lVal == CHILDID_SELF)
        return control;
    // Widened to 64 bits before negating, because the lowest LONG has no positive counterpart in
    // 32 bits.
    if (child.lVal < 0)
        return shownDescendant(*control, uint64_t(-int64_t(child.lVal)));
    const std::vector<Control*> children = shownChildren(*control);
    return size_t(child.lVal) <= children.size() ? children[size_t(child.lVal) - 1] : nullptr;
}

// The new object is returned with its initial reference, which passes to the caller; no AddRef is
// needed.
IDispatch* AccessibleControl::objectFor(Control& control) const
{
    return new AccessibleControl(m_window, control, nullptr);
}

void AccessibleControl::describe(Control* control, VARIANT* result) const
{
    VariantInit(result);
    if (!control)
        return;
    // The client already holds this object, so it gets an id rather than a second object for the
    // same control.
    if (control == self()) {
        result->vt = VT_I4;
        result->lVal = CHILDID_SELF;
        return;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = objectFor(*control);
}

HRESULT AccessibleControl::get_accParent(IDispatch** parent)
{
    if (!parent)
        return E_POINTER;
    *parent = nullptr;
    Control* control = self();
    if (!control)
        return CO_E_OBJNOTCONNECTED;
    // Inside the tree the parent is wrapped afresh. Only a root goes on to the window's object,
    // where QueryInterface adds the reference the caller will release.
    if (control->parent()) {
        *parent = objectFor(*control->parent());
        return S_OK;
    }
    if (!m_windowObject)
        return S_FALSE;
    return m_windowObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(parent));
}

HRESULT AccessibleControl::get_accChildCount(long* count)
{
    if (!count)
        return E_POINTER;
    Control* control = self();
    if (!control)
        return CO_E_OBJNOTCONNECTED;
    *count = long(shownChildren(*control).size());
    return S_OK;
}

HRESULT AccessibleControl::get_accChild(VARIANT child, IDispatch** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    Control* control = resolve(child);
    if (!control)
        return E_INVALIDARG;
    *object = objectFor(*control);
    return S_OK;
}

// Tries accName, then text, then tooltip. The first attribute found ends the search even when it
// is empty, in which case the control has no name.
HRESULT AccessibleControl::get_accName(VARIANT child, BSTR* name)
{
    Control* control = resolve(child);
    if (!control)
        return E_INVALIDARG;
    std::wstring_view text;
    if (control->findTextAttr(AttrKeys::accName, text))
        return giveText(text, name);
    // A text box's "text" is what it starts with, not what it is.
    const bool textIsContent = control->accessibleRole() == AccessibleRole::Text;
    if (!textIsContent && control->findTextAttr(AttrKeys::text, text))
        return giveText(text, name);
    if (control->findTextAttr(AttrKeys::tooltip, text))
        return giveText(text, name);
    return noText(name);
}

HRESULT AccessibleControl::get_accValue(VARIANT child, BSTR* value)
{
    Control* control = resolve(child);
    if (!control)
        return E_INVALIDARG;
    // The string lives until the end of this if statement, long enough for giveText() to copy it.
    if (const std::optional<std::wstring> text = control->accessibleValue())
        return giveText(*text, value);
    return noText(value);
}

HRESULT AccessibleControl::get_accDescription(VARIANT child, BSTR* description)
{
    // The id is still checked, so a bad one is told apart from a control that merely has no
    // description.
    return resolve(child) ? noText(description) : E_INVALIDARG;
}

HRESULT AccessibleControl::get_accRole(VARIANT child, VARIANT* role)
{
    if (!role)
        return E_POINTER;
    VariantInit(role);
    Control* control = resolve(child);
    if (!control)
        return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = roleOf(*control);
    return S_OK;
}

HRESULT AccessibleControl::get_accState(VARIANT child, VARIANT* state)
{
    if (!state)
        return E_POINTER;
    VariantInit(state);
    Control* control = resolve(child);
    if (!control)
        return E_INVALIDARG;
    // The bits are independent and add up: a hovered, enabled link with TabStop reports FOCUSABLE,
    // HOTTRACKED and LINKED together.
    LONG bits = 0;
    if (!control->isShownWithParents())
        bits |= STATE_SYSTEM_INVISIBLE;
    if (!control->hasFlag(ControlFlag::Enabled))
        bits |= STATE_SYSTEM_UNAVAILABLE;
    if (control->hasFlag(ControlFlag::TabStop))
        bits |= STATE_SYSTEM_FOCUSABLE;
    // The Focused flag can stay set while another window has the keyboard, as the combo's
    // drop-down relies on, so the window's real focus is checked too.
    if (control->hasFlag(ControlFlag::Focused) && GetFocus() == m_window)
        bits |= STATE_SYSTEM_FOCUSED;
    if (control->hasFlag(ControlFlag::Checked) && isCheckable(*control))
        bits |= STATE_SYSTEM_CHECKED;
    if (control->hasFlag(ControlFlag::Captured))
        bits |= STATE_SYSTEM_PRESSED;
    if (control->hasFlag(ControlFlag::Hover))
        bits |= STATE_SYSTEM_HOTTRACKED;
    if (isLink(*control))
        bits |= STATE_SYSTEM_LINKED;
    if (roleOf(*control) == ROLE_SYSTEM_STATICTEXT)
        bits |= STATE_SYSTEM_READONLY;
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
}

HRESULT AccessibleControl::get_accHelp(VARIANT child, BSTR* help)
{
    return resolve(child) ? noText(help) : E_INVALIDARG;
}

HRESULT AccessibleControl::get_accHelpTopic(BSTR* file, VARIANT, long* topic)
{
    // The topic pointer may be null, but the file pointer may not: noText() answers E_POINTER for
    // it.
    if (topic)
        *topic = 0;
    return noText(file);
}

HRESULT AccessibleControl::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    return resolve(child) ? noText(shortcut) : E_INVALIDARG;
}

HRESULT AccessibleControl::get_accFocus(VARIANT* focus)
{
    if (!focus)
        return E_POINTER;
    VariantInit(focus);
    Control* control = self();
    if (!control)
        return CO_E_OBJNOTCONNECTED;
    if (GetFocus() != m_window)
        return S_FALSE;
    // The focused control, if it is this one or shown inside it.
    std::vector<Control*> pending{control};
    // An explicit stack replaces recursion. Hidden branches are never pushed, so a focused control
    // inside one counts as no focus here.
    while (!pending.empty()) {
        Control* node = pending.back();
        pending.pop_back();
        if (node->hasFlag(ControlFlag::Focused)) {
            describe(node, focus);
            return S_OK;
        }
        for (Control* child : shownChildren(*node))
            pending.push_back(child);
    }
    return S_FALSE;
}

HRESULT AccessibleControl::get_accSelection(VARIANT* selection)
{
    if (!selection)
        return E_POINTER;
    VariantInit(selection);
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT AccessibleControl::get_accDefaultAction(VARIANT child, BSTR* action)
{
    Control* control = resolve(child);
    if (!control)
        return E_INVALIDARG;
    if (!isPressable(*control))
        return noText(action);
    if (isCheckable(*control))
        return giveText(control->hasFlag(ControlFlag::Checked) ? L"Uncheck" : L"Check", action);
    return giveText(isLink(*control) ? L"Jump" : L"Press", action);
}

HRESULT AccessibleControl::accSelect(long flags, VARIANT child)
{
    Control* control = resolve(child);
    if (!control)
        return E_INVALIDARG;
    // Compared for equality, not tested as a bit: a combination of flags is refused even if it
    // includes taking focus.
    if (flags != SELFLAG_TAKEFOCUS)
        return DISP_E_MEMBERNOTFOUND;
    if (!control->hasFlag(ControlFlag::TabStop) || !TabOrder::isReachable(*control))
        return S_FALSE;
    control->window()->setFocus(control);
    return S_OK;
}

HRESULT AccessibleControl::accLocation(long* left, long* top, long* width, long* height, VARIANT child)
{
    if (!left || !top || !width || !height)
        return E_POINTER;
    Control* control = resolve(child);
    RECT area;
    if (!control || !control->windowRect(area))
        return E_INVALIDARG;
    // Only the corner is converted to screen coordinates; the size comes from the client
    // rectangle. An area of {10, 20, 110, 50} gives width 100 and height 30.
    const POINT origin = control->window()->clientToScreen({area.left, area.top});
    *left = origin.x;
    *top = origin.y;
    *width = area.right - area.left;
    *height = area.bottom - area.top;
    return S_OK;
}

HRESULT AccessibleControl::accNavigate(long direction, VARIANT start, VARIANT* end)
{
    if (!end)
        return E_POINTER;
    VariantInit(end);
    Control* from = resolve(start);
    if (!from)
        return E_INVALIDARG;
    Control* target = nullptr;
    if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
        const std::vector<Control*> children = shownChildren(*from);
        if (!children.empty())
            target = direction == NAVDIR_FIRSTCHILD ? children.front() : children.back();
    } else if ((direction == NAVDIR_NEXT || direction == NAVDIR_PREVIOUS) && from->parent()) {
        // Siblings are searched by address. Past either end, or when the start is itself hidden
        // and so not in the list, the target stays null and the answer is S_FALSE.
        const std::vector<Control*> siblings = shownChildren(*from->parent());
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i] == from) {
                if (direction == NAVDIR_NEXT && i + 1 < siblings.size())
                    target = siblings[i + 1];
                else if (direction == NAVDIR_PREVIOUS && i > 0)
                    target = siblings[i - 1];
            }
    } else {
        // Reached for the spatial directions, and also for next or previous from a root, which has
        // no siblings.
        return DISP_E_MEMBERNOTFOUND;
    }
    if (!target)
        return S_FALSE;
    end->vt = VT_DISPATCH;
    end->pdispVal = objectFor(*target);
    return S_OK;
}

HRESULT AccessibleControl::accHitTest(long x, long y, VARIANT* child)
{
    if (!child)
        return E_POINTER;
    VariantInit(child);
    Control* control = self();
    if (!control)
        return CO_E_OBJNOTCONNECTED;
    POINT client{x, y};
    // The point arrives in screen coordinates, while windowRect() works in the window's client
    // area.
    ScreenToClient(m_window, &client);
    RECT area;
    if (!control->windowRect(area) || !PtInRect(&area, client))
        return S_FALSE;
    describe(shownAt(*control, client), child);
    return S_OK;
}

HRESULT AccessibleControl::accDoDefaultAction(VARIANT child)
{
    Control* control = resolve(child);
    if (!control)
        return E_INVALIDARG;
    // Having an action is not enough: the control must also be reachable by TabOrder at this
    // moment, so get_accDefaultAction() may name an action that is refused here.
    if (!isPressable(*control) || !TabOrder::isReachable(*control))
        return DISP_E_MEMBERNOTFOUND;
    // Nothing touches the control after this call, so the return does not depend on it still
    // existing.
    control->press();
    return S_OK;
}

// Name and value are read-only through this interface.
HRESULT AccessibleControl::put_accName(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

HRESULT AccessibleControl::put_accValue(VARIANT, BSTR)
{
    return E_NOTIMPL;
}

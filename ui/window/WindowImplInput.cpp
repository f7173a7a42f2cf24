// Input routing of WindowImpl: window messages become control events.

#include "ui/window/WindowImpl.h"

#include "ui/AttrKeys.h"
#include "ui/Control.h"
#include "ui/EventId.h"
#include "ui/IAccessibleTree.h"
#include "ui/Panel.h"
#include "ui/TabOrder.h"

#include <windowsx.h>

#include <algorithm>

namespace {

// A control counts as its own ancestor. A null descendant gives false, so forget() can pass its
// members without testing them first.
bool isSelfOrAncestorOf(const Control& control, const Control* descendant)
{
    for (const Control* node = descendant; node; node = node->parent())
        if (node == &control)
            return true;
    return false;
}

// Raises `id` on `target` and reports whether the event was consumed.
bool raise(Control& target, int32_t id, int32_t routing, WPARAM wParam = 0, LPARAM lParam = 0)
{
    Event event{id, routing, wParam, lParam};
    target.raiseEvent(event);
    return event.result != 0;
}

void repaintIfMouseSensitive(Control& control)
{
    if (control.hasFlag(ControlFlag::RepaintOnMouse))
        control.invalidate(false);
}

} // namespace

Control* WindowImpl::controlAt(LPARAM lParam) const
{
    if (!m_root || !m_root->isLive())
        return nullptr;
    // Unsigned, as the message packs them: a point left of or above the
    // client area lands far outside it.
    return m_root->hitTest(int(LOWORD(lParam)), int(HIWORD(lParam)));
}

Control* WindowImpl::enabledControlAt(LPARAM lParam) const
{
    Control* control = controlAt(lParam);
    // A disabled control swallows the message; its ancestors get nothing.
    return control && control->hasFlag(ControlFlag::Enabled) ? control : nullptr;
}

// Packs the position the way a mouse message does. The mask keeps a negative x out of the upper
// half: x = -5, y = 10 gives 0x000AFFFB, whereas unmasked sign bits would turn y into -1.
LPARAM WindowImpl::cursorLParam() const
{
    const POINT cursor = cursorClientPos();
    return LPARAM((cursor.y << 16) | (cursor.x & 0xFFFF));
}

// The order is preview, capture, focus, then the bubbling event. Each step can run handlers that
// destroy the control, so `pressed` is checked before the control is used again.
void WindowImpl::onLButtonDown(WPARAM wParam, LPARAM lParam)
{
    hideTooltip();
    Control* control = enabledControlAt(lParam);
    if (!control)
        return;
    const ControlRef pressed(control);
    repaintIfMouseSensitive(*control);
    if (raise(*control, EventId::PrevLButtonDown, EventRouting::Preview, wParam, lParam) || !pressed.isLive())
        return;
    if (control->hasFlag(ControlFlag::CaptureOnPress)) {
        // The earlier holder must get its LostCapture first; merely overwriting m_captureControl
        // would leave it flagged as Captured.
        if (m_captureControl && m_captureControl != control)
            releaseCapture();
        SetCapture(hwnd());
        m_captureControl = control;
        control->setFlag(ControlFlag::Captured, true);
        raise(*control, EventId::GotCapture, EventRouting::Direct);
        if (!pressed.isLive())
            return;
    }
    // A control with neither flag leaves the focus where it is.
    if (control->hasFlag(ControlFlag::Focusable))
        setFocus(control);
    else if (control->hasFlag(ControlFlag::PressClearsFocus))
        setFocus(nullptr);
    if (pressed.isLive())
        raise(*control, EventId::LButtonDown, EventRouting::Bubble, wParam, lParam);
}

// While a control holds the capture, the release goes straight to it wherever the pointer is, with
// no preview and no bubbling.
void WindowImpl::onLButtonUp(WPARAM wParam, LPARAM lParam)
{
    if (Control* captured = m_captureControl) {
        repaintIfMouseSensitive(*captured);
        raise(*captured, EventId::LButtonUp, EventRouting::Direct, wParam, lParam);
        // Comes after LButtonUp, so the handler still finds the control flagged Captured, and
        // LostCapture follows the release.
        releaseCapture();
        // With the capture gone, the same point is handled as a move, so the control now under the
        // pointer gets its MouseMove.
        onMouseMove(wParam, lParam);
        return;
    }
    onButton(EventId::PrevLButtonUp, EventId::LButtonUp, wParam, lParam);
}

// The path for presses and releases that involve neither capture nor focus. A consumed preview, or
// a control that dies in it, stops the bubbling event.
void WindowImpl::onButton(int32_t previewId, int32_t eventId, WPARAM wParam, LPARAM lParam)
{
    Control* control = enabledControlAt(lParam);
    if (!control)
        return;
    const ControlRef pressed(control);
    repaintIfMouseSensitive(*control);
    if (raise(*control, previewId, EventRouting::Preview, wParam, lParam) || !pressed.isLive())
        return;
    raise(*control, eventId, EventRouting::Bubble, wParam, lParam);
}

// Windows sends the double-click message in place of the second button-down. Controls that do not
// ask for double clicks must have it turned back into a press, or every other fast click would be
// lost to them.
void WindowImpl::onDoubleClick(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool left = message == WM_LBUTTONDBLCLK;
    Control* control = enabledControlAt(lParam);
    if (!control)
        return;
    if (control->hasFlag(ControlFlag::WantsDoubleClick)) {
        raise(*control, left ? EventId::LButtonDbClick : EventId::RButtonDbClick, EventRouting::Direct, wParam,
              lParam);
        return;
    }
    // A second press.
    if (left) {
        onLButtonDown(wParam, lParam);
    } else {
        hideTooltip();
        onButton(EventId::PrevRButtonDown, EventId::RButtonDown, wParam, lParam);
    }
}

// The cursor position serves for the hit test only; the handler still receives the original
// lParam, in screen coordinates.
void WindowImpl::onMouseWheel(WPARAM wParam, LPARAM lParam)
{
    // The message's own point is in screen coordinates.
    if (Control* control = enabledControlAt(cursorLParam()))
        raise(*control, EventId::MouseWheel, EventRouting::Bubble, wParam, lParam);
}

// If the request fails, the flag stays false and the next move inside the client area tries again.
void WindowImpl::trackMouse()
{
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_HOVER, hwnd(), HOVER_DEFAULT};
    m_trackingMouse = TrackMouseEvent(&track) != FALSE;
}

void WindowImpl::onMouseMove(WPARAM wParam, LPARAM lParam)
{
    // Only from inside: some systems accept a request made from outside
    // (the synthetic move on show, a captured drag) yet never answer it,
    // and the window would then wait for a leave that never comes.
    const RECT client = clientRect();
    // Signed extraction here, so a point left of or above the client area is negative and fails
    // the test.
    if (!m_trackingMouse && PtInRect(&client, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
        trackMouse();
    Control* control = controlAt(lParam);
    if (control != m_hoverControl) {
        // The enter and leave handlers may destroy the control, so it is read back through the
        // reference, which yields null if it is gone.
        const ControlRef hovered(control);
        changeHover(control, wParam, lParam);
        control = hovered.get();
    }
    // The hover follows the pointer even during a capture, but the move event itself goes to the
    // captured control alone.
    if (Control* captured = m_captureControl)
        raise(*captured, EventId::MouseMove, EventRouting::Direct, wParam, lParam);
    else if (control && control->hasFlag(ControlFlag::Enabled))
        raise(*control, EventId::MouseMove, EventRouting::Bubble, wParam, lParam);
}

// Chains run from the innermost control to the root. Going from [A, P, R] to [B, P, R], the shared
// ends R and P give common = 2, so only A leaves and only B enters. A null control gives an empty
// chain, and everything hovered leaves.
void WindowImpl::changeHover(Control* control, WPARAM wParam, LPARAM lParam)
{
    hideTooltip();
    std::vector<Control*> chain;
    for (Control* node = control; node; node = node->parent())
        chain.push_back(node);

    // Compare from the outermost ends inward; what differs left or entered.
    size_t common = 0;
    while (common < chain.size() && common < m_hoverChain.size() &&
           chain[chain.size() - 1 - common] == m_hoverChain[m_hoverChain.size() - 1 - common])
        ++common;
    // Held as references because a handler for one control may destroy others in the list.
    // Counting down puts the outermost control first.
    std::vector<ControlRef> leave;
    for (size_t i = m_hoverChain.size() - common; i-- > 0;)
        leave.emplace_back(m_hoverChain[i]);
    std::vector<ControlRef> enter;
    for (size_t i = chain.size() - common; i-- > 0;)
        enter.emplace_back(chain[i]);

    // The new state is stored before the events go out, so a handler that calls back into the
    // window, for instance through forget(), works on the current chain.
    m_hoverChain = std::move(chain);
    m_hoverControl = control;
    sendHoverChange(leave, false, wParam, lParam);
    sendHoverChange(enter, true, wParam, lParam);
}

void WindowImpl::sendHoverChange(const std::vector<ControlRef>& controls, bool entered, WPARAM wParam,
                                 LPARAM lParam)
{
    // The flag changes before the event, so the handler sees the new state. The events are Direct
    // because the list already names each ancestor concerned; bubbling would deliver them twice.
    for (const ControlRef& tracked : controls) {
        Control* control = tracked.get();
        if (!control)
            continue;
        repaintIfMouseSensitive(*control);
        control->setFlag(ControlFlag::Hover, entered);
        raise(*control, entered ? EventId::MouseEnter : EventId::MouseLeave, EventRouting::Direct, wParam, lParam);
    }
}

void WindowImpl::onMouseLeave(WPARAM wParam, LPARAM lParam)
{
    hideTooltip();
    // The leave message ends the tracking request, so the next move inside has to make a new one.
    m_trackingMouse = false;
    std::vector<ControlRef> leave;
    for (Control* node : m_hoverChain)
        leave.emplace_back(node);
    m_hoverChain.clear();
    m_hoverControl = nullptr;
    // Innermost first.
    sendHoverChange(leave, false, wParam, lParam);
}

void WindowImpl::onMouseHover(LPARAM lParam)
{
    // A hover message uses up the hover request. Without a new one, resting the mouse again before
    // leaving the window would show no tooltip.
    trackMouse();
    if (m_captureControl)
        return;
    // Disabled controls show their tooltips too.
    std::wstring_view text;
    if (Control* control = controlAt(lParam); control && control->findTextAttr(AttrKeys::tooltip, text))
        showTooltip(text);
}

// Disabled controls are asked too. The result is true only if a handler consumed the query.
bool WindowImpl::onSetCursor()
{
    Control* control = controlAt(cursorLParam());
    return control && raise(*control, EventId::QueryCursor, EventRouting::Direct);
}

// True means the key is used up. That includes the case where the focused control dies during the
// preview, since no control is left to receive the key.
bool WindowImpl::onKey(int32_t previewId, int32_t eventId, WPARAM wParam, LPARAM lParam)
{
    Control* focus = m_focusControl;
    if (!focus)
        return false;
    const ControlRef focused(focus);
    if (raise(*focus, previewId, EventRouting::Preview, wParam, lParam) || !focused.isLive())
        return true;
    return raise(*focus, eventId, EventRouting::Bubble, wParam, lParam);
}

void WindowImpl::onDialogKey(WPARAM key, LPARAM lParam)
{
    // A held key repeats; a press is one stroke.
    const bool repeated = (lParam & (1 << 30)) != 0;
    if (repeated)
        return;
    // A focused control that cannot be reached counts as no focus, so Enter then goes to the
    // default control.
    Control* focus = m_focusControl && TabOrder::isReachable(*m_focusControl) ? m_focusControl : nullptr;
    switch (key) {
    case VK_SPACE:
        // Controls that take text have their own use for the space bar.
        if (focus && focus->hasFlag(ControlFlag::TabStop) && !focus->hasFlag(ControlFlag::Focusable))
            focus->press();
        break;
    case VK_RETURN:
        // A focused push button takes Enter ahead of the control marked as default.
        if (focus && focus->hasFlag(ControlFlag::PushButton))
            focus->press();
        else
            pressMarked(AttrKeys::isDefault);
        break;
    case VK_ESCAPE:
        pressMarked(AttrKeys::cancel);
        break;
    default:
        break;
    }
}

void WindowImpl::pressMarked(AttrKey key)
{
    if (m_root)
        if (Control* marked = TabOrder::marked(*m_root, key))
            marked->press();
}

// Closing takes the same route as Escape. If no control is marked as cancel, nothing is pressed.
void WindowImpl::onCloseRequest()
{
    pressMarked(AttrKeys::cancel);
}

void WindowImpl::moveFocus(bool backwards)
{
    if (!m_root)
        return;
    if (Control* target = TabOrder::next(*m_root, m_focusControl, backwards))
        setFocus(target);
}

// Handlers run in the middle of this and may call it again, so m_focusControl is compared with
// `control` after each such point. Only a control that still has the focus at the end gets the
// flag and GotFocus.
void WindowImpl::setFocus(Control* control)
{
    if (control == m_focusControl)
        return;
    m_savedFocus = nullptr;
    // Exchanged before LostFocus is raised, so the handler already sees the new focus and a nested
    // call is not overwritten afterwards.
    if (Control* old = std::exchange(m_focusControl, control)) {
        old->setFlag(ControlFlag::Focused, false);
        // Its style may mark the focus.
        old->invalidate(false);
        raise(*old, EventId::LostFocus, EventRouting::Direct);
    }
    // A LostFocus handler may have moved the focus on, or taken the control.
    if (!control || m_focusControl != control || !control->isLive())
        return;
    // SetFocus delivers its focus messages before it returns, and their handlers may change
    // m_focusControl; hence the second comparison.
    if (GetFocus() != hwnd())
        SetFocus(hwnd());
    if (m_focusControl != control)
        return;
    control->setFlag(ControlFlag::Focused, true);
    control->invalidate(false);
    NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd(), OBJID_CLIENT, IAccessibleTree::childIdOf(*control));
    raise(*control, EventId::GotFocus, EventRouting::Direct);
}

// With m_focusControl null, onKey() finds no target while the window lacks the keyboard focus.
// m_savedFocus is set before the event, so that forget() can clear it if the handler removes the
// control.
void WindowImpl::onKillFocus()
{
    Control* focus = std::exchange(m_focusControl, nullptr);
    if (!focus)
        return;
    // Remembered until the window is activated again; keeps Focused meanwhile.
    m_savedFocus = focus;
    raise(*focus, EventId::LostFocus, EventRouting::Direct);
}

void WindowImpl::releaseCapture()
{
    // Releasing delivers WM_CAPTURECHANGED at once, which normally takes
    // care of the capture control.
    if (GetCapture() == hwnd())
        ReleaseCapture();
    // Covers the case where the window had already lost the capture and no message came. After a
    // normal release, m_captureControl is null and this does nothing.
    onCaptureChanged();
}

void WindowImpl::onCaptureChanged()
{
    // Cleared first, so that a nested or second call finds nothing and LostCapture is raised once
    // per capture.
    Control* captured = std::exchange(m_captureControl, nullptr);
    if (!captured)
        return;
    captured->invalidate(false);
    captured->setFlag(ControlFlag::Captured, false);
    raise(*captured, EventId::LostCapture, EventRouting::Direct);
}

// A window can appear or vanish under a resting mouse, so the move or leave is made up here to
// bring the hover state into line.
void WindowImpl::onShowWindow(WPARAM wParam)
{
    if (wParam)
        SendMessageW(hwnd(), WM_MOUSEMOVE, 0, cursorLParam());
    else
        SendMessageW(hwnd(), WM_MOUSELEAVE, 0, 0);
}

// Drops the raw pointers to `control` and to what lies inside it, which would otherwise dangle. It
// must run while the subtree is alive and linked, because the ancestor test climbs parent() and
// the controls still receive their closing events.
void WindowImpl::forget(Control& control)
{
    if (isSelfOrAncestorOf(control, m_captureControl))
        releaseCapture();
    if (isSelfOrAncestorOf(control, m_focusControl))
        setFocus(nullptr);
    // After onKillFocus() the control is held here and not in m_focusControl, so the step above
    // does not reach it.
    if (isSelfOrAncestorOf(control, m_savedFocus)) {
        m_savedFocus->setFlag(ControlFlag::Focused, false);
        m_savedFocus = nullptr;
    }
    if (isSelfOrAncestorOf(control, m_dropControl))
        m_dropControl = nullptr;

    // The chain, not only the hovered control: a hovered descendant may have
    // been forgotten already and left `control` in the chain.
    const auto inChain = std::find(m_hoverChain.begin(), m_hoverChain.end(), &control);
    if (inChain == m_hoverChain.end())
        return;
    hideTooltip();
    // As if the mouse were over the parent: `control` and what lies inside
    // it leave, outermost first.
    const size_t leaving = size_t(inChain - m_hoverChain.begin()) + 1;
    std::vector<ControlRef> leave;
    for (size_t i = leaving; i-- > 0;)
        leave.emplace_back(m_hoverChain[i]);
    m_hoverChain.erase(m_hoverChain.begin(), m_hoverChain.begin() + ptrdiff_t(leaving));
    // Null, not the parent, so that the posted move sees a difference and runs changeHover(). That
    // compares with the shortened chain, and a parent still hovered gets no second MouseEnter.
    m_hoverControl = nullptr;
    sendHoverChange(leave, false, 0, cursorLParam());
    refreshHover();
}

void WindowImpl::sendDragEvent(int32_t eventId, DWORD keyState, POINTL point, DWORD* effect, IDataObject* data)
{
    if (!m_dropControl)
        return;
    // The record lives on the stack, so handlers may use the pointer in wParam only during the
    // event. `data` is null for DragOver and DragLeave, and `effect` is null for DragLeave. The
    // point stays in screen coordinates.
    DragRecord record{effect, keyState, data, point};
    raise(*m_dropControl, eventId, EventRouting::Direct, reinterpret_cast<WPARAM>(&record));
}

void WindowImpl::onDragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    POINT client{point.x, point.y};
    ScreenToClient(hwnd(), &client);
    Control* target = controlAt(MAKELPARAM(client.x, client.y));
    // The nearest control outwards that accepts drops becomes the target, and the later events of
    // this drag go to it. If there is none, sendDragEvent() ignores them.
    while (target && !target->hasFlag(ControlFlag::AcceptsDrop))
        target = target->parent();
    m_dropControl = target;
    sendDragEvent(EventId::DragEnter, keyState, point, effect, data);
}

void WindowImpl::onDragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    sendDragEvent(EventId::DragOver, keyState, point, effect, nullptr);
}

void WindowImpl::onDragLeave()
{
    sendDragEvent(EventId::DragLeave, 0, {}, nullptr, nullptr);
    m_dropControl = nullptr;
}

void WindowImpl::onDrop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    sendDragEvent(EventId::Drop, keyState, point, effect, data);
    // OLE sends no DragLeave after a drop, so the target is cleared here as well.
    m_dropControl = nullptr;
}

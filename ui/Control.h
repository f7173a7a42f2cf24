#pragma once
// A node of the control tree: links, owning window, layout results, the flag
// word and the event handlers. Virtual operations, in slot order after the
// destructor: paint, hitTest, className, accessibleRole, accessibleValue,
// coversOpaquely, measureOverride, arrangeOverride, arranged.
//
// A control is live while it is attached to a window (LiveControls). Layout,
// event raising, repaint requests and rectangle queries do nothing for a
// control that is not live.

#include "ui/AccessibleRole.h"
#include "ui/ControlFlag.h"
#include "ui/Delegate.h"
#include "ui/DelegateList.h"
#include "ui/Event.h"
#include "ui/Object.h"

#include <windows.h>

#include <cstdint>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class IControlWindow;
class Panel;

class Control : public Object {
public:
    Control();
    ~Control() override;

    // Draws the control's style, if it names one that can be had.
    virtual void paint(HDC hdc, const RECT& rect, const RECT& clip);
    // (x, y) in the parent's space; this control when it is visible, not
    // mouse-transparent and (x, y) lies in its rectangle.
    virtual Control* hitTest(int x, int y);
    virtual std::wstring_view className() const;
    virtual AccessibleRole accessibleRole() const { return AccessibleRole::Graphic; }
    // What a screen reader reads as its value; nothing for most controls.
    virtual std::optional<std::wstring> accessibleValue() const { return std::nullopt; }
    // True when paint at `rect` draws every pixel of `area` (inside `rect`)
    // opaque, so that nothing painted there before it can show; false
    // whenever that is not certain.
    virtual bool coversOpaquely(const RECT& rect, const RECT& area);

    // Tree
    Panel* parent() const { return m_parent; }
    Control* prev() const { return m_prev; }
    Control* next() const { return m_next; }
    IControlWindow* window() const { return m_window; }
    // Attached controls are exactly those with a window.
    bool isLive() const { return m_window != nullptr; }
    // Unique for the life of the process; tells this control from a later
    // one that happens to get the same address.
    uint64_t serial() const { return m_serial; }

    // Flags
    uint32_t flags() const { return m_flags; }
    bool hasFlag(uint32_t mask) const { return (m_flags & mask) != 0; }
    // Only changes the bits: no repaint, no focus release.
    void setFlag(uint32_t mask, bool on) { m_flags = on ? m_flags | mask : m_flags & ~mask; }
    // By bit number as scripts give it (taken modulo 32).
    void writeFlag(int bit, bool on) { setFlag(maskOfBit(bit), on); }
    bool readFlag(int bit) const { return hasFlag(maskOfBit(bit)); }
    // Visible and not collapsed, whatever its parents are.
    bool isShown() const { return hasFlag(ControlFlag::Visible) && !hasFlag(ControlFlag::Collapsed); }
    // Shown, and so is every parent up to the root.
    bool isShownWithParents() const;

    // Layout: measure with the space on offer (margins included), then
    // arrange in a slot of the parent's space.
    SIZE measure(int availableWidth, int availableHeight);
    void arrange(int left, int top, int right, int bottom);
    const RECT& rect() const { return m_rect; }
    SIZE desiredSize() const { return m_desiredSize; }

    // Events. The same (object, function) may be added twice and then runs
    // twice; removing takes out the first match and makes it inert.
    void addHandler(int32_t eventId, void* object, DelegateFunction function);
    void removeHandler(int32_t eventId, const void* object, DelegateFunction function);
    void raiseEvent(Event& event);
    // Raises a copy later on the UI thread, if this very control is still
    // live then. False when nothing could be posted.
    bool postEvent(const Event& event);
    // What a click does, later on the UI thread: Click, if this very control
    // is still live then. The keyboard and assistive tools press this way.
    void press();
    // Sets Checked; a change raises ValueChange and asks for a repaint.
    void setChecked(bool checked);

    // A markup size or position (96-DPI units) in the pixels of the window's
    // DPI; unchanged while not live.
    int scaled(int value) const;
    RECT scaled(const RECT& value) const;
    int dpi() const;

    // Geometry in window client coordinates. False when not live.
    bool windowRect(RECT& rect) const;
    bool cursorPos(POINT& point) const;
    // Repaint request for the visible part of the control: painted at once
    // when `now`, else when the posted request comes round.
    void invalidate(bool now);

    // The window attaches its root (and with it the whole tree) and detaches
    // it before destroying the tree; panels do the same for added and removed
    // children.
    void attach(IControlWindow& window);
    void detach();

protected:
    virtual SIZE measureOverride(int width, int height);
    virtual SIZE arrangeOverride(int width, int height);
    // After arrange has placed the control: rect() is the new rectangle.
    virtual void arranged();

private:
    friend class Panel;

    static uint32_t maskOfBit(int bit) { return 1u << (uint32_t(bit) % 32); }
    POINT originInWindow() const;
    // An integer size attribute scaled to the window's DPI; -1 when absent.
    int32_t scaledAttr(AttrKey key) const;

    Panel* m_parent = nullptr;
    Control* m_prev = nullptr;
    Control* m_next = nullptr;
    IControlWindow* m_window = nullptr;
    RECT m_rect{};
    SIZE m_desiredSize{};
    uint32_t m_flags = ControlFlag::Enabled | ControlFlag::Visible;
    uint64_t m_serial;
    std::map<int32_t, DelegateList> m_handlers;
};

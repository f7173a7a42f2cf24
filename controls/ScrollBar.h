#pragma once
// A vertical or horizontal bar with two arrows, a track and a thumb. It only
// reports what the user asks for as Notify events (first parameter a
// NotifyCode, second the thumb position for a drag); the panel that owns it
// decides the new position and calls EnsurePosition, which clamps it and
// moves the panel's content. A bar with nothing to scroll is disabled.

#include "ui/Control.h"
#include "markup/style/ScrollBarParts.h"
#include "controls/ScrollTimer.h"

#include <cstdint>
#include <string_view>

class ScrollBar : public Control, public ScrollBarParts {
public:
    enum NotifyCode : int {
        LineUp = 2,
        LineDown = 3,
        PageUp = 4,
        PageDown = 5,
        ThumbTrack = 6,
    };

    // Hover bits; the pressed bit of a part is its hover bit times 16.
    enum StateBit : uint32_t {
        UpArrow = 0x1,
        DownArrow = 0x2,
        Thumb = 0x4,
        TrackBefore = 0x100,
        TrackAfter = 0x200,
        HoverBits = UpArrow | DownArrow | Thumb | TrackBefore | TrackAfter,
        PressedBits = HoverBits << 4,
    };

    // In 96-DPI units.
    static constexpr int kMinThumbLength = 20;
    static constexpr std::wstring_view kVerticalStyle = L"vscrollbar.xml";
    static constexpr std::wstring_view kHorizontalStyle = L"hscrollbar.xml";

    ScrollBar();
    ~ScrollBar() override;

    int range() const { return m_range; }
    int position() const { return m_position; }
    int page() const { return m_page; }
    bool isVertical() const { return m_vertical; }
    uint32_t state() const { return m_state; }
    bool repeating() const { return m_timer.active(); }

    // Take effect at the next EnsurePosition.
    void setRange(int range) { m_range = range; }
    void setPage(int page) { m_page = page; }
    void setVertical(bool vertical) { m_vertical = vertical; }

    // The only way the position changes: clamped to 0 .. range - page, and
    // the owning panel's content follows.
    void EnsurePosition(int position);

    // The size of the image that `styleName` names under `skin` on a window
    // of `dpi`; empty when there is no such style or image.
    static SIZE imageSize(std::wstring_view styleName, AttrKey skin, int dpi);

    // One tick of the repeat timer.
    void repeatPress();

    Part upArrow() const override;
    Part downArrow() const override;
    Part thumb() const override;
    RECT thumbRect() const;

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::ScrollBar; }

protected:
    SIZE arrangeOverride(int width, int height) override;

private:
    std::wstring_view styleName() const;
    int trackStart() const;
    int trackLength() const;
    // The pressed-part code (0x10 .. 0x2000) under `point`, control space.
    uint32_t partAt(POINT point) const;
    uint32_t partUnderCursor() const;
    uint32_t pressedPart() const { return m_state & PressedBits; }
    void setState(uint32_t state);
    void notify(int code, int position);
    void endPress();

    void onLButtonDown(Control* sender, Event* event);
    void onLButtonUp(Control* sender, Event* event);
    void onMouseMove(Control* sender, Event* event);
    void onLostCapture(Control* sender, Event* event);
    void onMouseLeave(Control* sender, Event* event);

    int m_range = 0;
    int m_position = 0;
    int m_page = 0;
    uint32_t m_state = 0;
    bool m_vertical = true;
    ScrollTimer m_timer{*this};
    RECT m_upArrow{};
    RECT m_downArrow{};
    int m_dragOffset = 0;
};

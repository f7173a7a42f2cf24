#pragma once
// A passive bar: a background over the whole control and a foreground that
// is revealed from the left in proportion to position / range, never
// squeezed. Mouse-transparent.

#include "ui/AttrKey.h"
#include "ui/Control.h"

class Image;

class ProgressBar : public Control {
public:

    ProgressBar();

    int range() const { return m_range; }
    int position() const { return m_position; }
    // The position is kept as it is, even above the new range.
    void setRange(int range);
    // Stored as at most the range.
    void setPosition(int position);

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::ProgressBar; }
    // The percentage done, as "42%".
    std::optional<std::wstring> accessibleValue() const override;

private:
    // Right edge of the revealed part of `fill`, within the fill.
    static int revealedRight(const RECT& fill, int position, int range);
    void drawLayer(HDC hdc, const RECT& rect, AttrKey imageKey, AttrKey gridKey) const;

    int m_range = 1;
    int m_position = 0;
};

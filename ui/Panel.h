#pragma once
// A control with an ordered list of children, which it owns, paints (first to
// last, later ones on top) and hit-tests (last to first). Children added to an
// attached panel are attached with it; removed ones are detached first.

#include "ui/Control.h"

#include <memory>

class Panel : public Control {
public:
    Panel();
    // Destroys the children, last first.
    ~Panel() override;

    // Starts at the last child that covers the whole clip opaquely, leaving
    // out the panel's own style and the children below it, which could not
    // show.
    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    // Paints `child`, placed in a parent drawn at `parentRect`, clipped to
    // `clip`; nothing when it is hidden, collapsed or outside the clip.
    static void paintChild(Control& child, HDC hdc, const RECT& parentRect, const RECT& clip);
    // True when a child that paint draws covers `area` opaquely.
    bool coversOpaquely(const RECT& rect, const RECT& area) override;
    Control* hitTest(int x, int y) override;
    std::wstring_view className() const override;
    AccessibleRole accessibleRole() const override { return AccessibleRole::Grouping; }

    // Appends `child` and returns it.
    Control* addChild(std::unique_ptr<Control> child);
    // Hands `child` back to the caller; null when it is not a child of this
    // panel.
    std::unique_ptr<Control> removeChild(Control& child);

    Control* firstChild() const { return m_firstChild; }
    Control* lastChild() const { return m_lastChild; }
    int childCount() const { return m_childCount; }
    // The child at `index` (0 is the first), null outside 0 .. childCount - 1.
    Control* childAt(int index) const;

private:
    void unlink(Control& child);
    // The last child painted at `rect` that covers `area` opaquely, or null.
    Control* topCoveringChild(const RECT& rect, const RECT& area) const;

    Control* m_firstChild = nullptr;
    Control* m_lastChild = nullptr;
    int m_childCount = 0;
};

#pragma once
// A panel of TabItem headers in a strip along its top (or left) edge
// ("tabPlacement", "top" by default; "tabHeight" is the strip's thickness).
// The page of the selected item fills the rest. A press on another tab
// selects it, raising ValueChange on the item that loses the selection, then
// on the tab control; along a top strip the new page slides in from the side
// of the new tab. The "style" draws the strip only.

#include "ui/Panel.h"

#include "ui/AttrKey.h"

class TabItem;

class TabControl : public Panel {
public:
    AccessibleRole accessibleRole() const override { return AccessibleRole::PageTabList; }
    static constexpr int kSlideSteps = 10;
    static constexpr int kSlideStepMs = 10;

    TabItem* selectedItem() const { return m_selected; }
    // In the tab control's own coordinates, as the last arrange left them.
    const RECT& stripRect() const { return m_stripRect; }
    const RECT& contentRect() const { return m_contentRect; }

    // Makes `item` (one of this control's tabs) the selected one.
    void select(TabItem* item);

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    // Only the selected page of the children is painted: no claim is made.
    bool coversOpaquely(const RECT& rect, const RECT& area) override { return Control::coversOpaquely(rect, area); }
    // (x, y) in the parent's space.
    Control* hitTest(int x, int y) override;

protected:
    SIZE measureOverride(int width, int height) override;
    SIZE arrangeOverride(int width, int height) override;

private:
    enum class Placement { Top, Left, Other };
    Placement placement() const;
    int indexOf(const TabItem* item) const;
    // Moves the pages that items still hold into the child list.
    void placeContents();
    // Headers along the strip, the largest page beside it.
    SIZE measureItems(int width, int height, bool alongTop);
    void arrangeHeaders(Placement placement);
    void arrangeContents();
    void slide(Control& content, bool towardLeft);

    RECT m_stripRect{};
    RECT m_contentRect{};
    TabItem* m_selected = nullptr;
    int m_stripThickness = 0;
};

#pragma once
// Shows its first child, the content, through a viewport, with a vertical
// and a horizontal scroll bar as its "scrollvertical" ("auto" by default)
// and "scrollhorizontal" ("never" by default) attributes ask: "auto",
// "always" or "never". The bars are recreated at every arrange, keeping
// their positions. A plain panel scrolls by pixels on its bars' requests.

#include "ui/Panel.h"

#include "ui/AttrKey.h"

#include <memory>

class ScrollBar;

class ScrollPanel : public Panel {
public:
    // In 96-DPI units.
    static constexpr int kDefaultThickness = 17;
    static constexpr int kLineStep = 20;

    bool verticalShown() const { return m_verticalShown; }
    bool horizontalShown() const { return m_horizontalShown; }
    ScrollBar* verticalBar() const { return m_verticalBar; }
    ScrollBar* horizontalBar() const { return m_horizontalBar; }
    Control* content() const;

    // Moves the content from where it was laid out by the bars' positions;
    // called by the bars.
    void scrollContent();
    // Lays the content and bars out again in the panel's present rectangle,
    // after the content changed.
    void relayout();

protected:
    SIZE arrangeOverride(int width, int height) override;

    virtual std::unique_ptr<ScrollBar> makeScrollBar();
    virtual int verticalBarThickness() const;
    virtual int horizontalBarThickness() const;
    // What the panel does with its bars' Notify events; `bar` sent it.
    virtual void onBarNotify(ScrollBar& bar, int code, int position);

private:
    void removeBars();
    void decideBars(int width, int height, int32_t vertical, int32_t horizontal);
    ScrollBar* addBar(bool vertical, const RECT& area);
    void onNotify(Control* sender, Event* event);

    bool m_verticalShown = false;
    bool m_horizontalShown = false;
    ScrollBar* m_verticalBar = nullptr;
    ScrollBar* m_horizontalBar = nullptr;
    RECT m_contentRect{};
};

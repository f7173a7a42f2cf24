#pragma once
// One line of text in the label's colour and font, inset by its padding,
// never wrapped or shortened, over the style its "style" names, if any. Mouse-transparent: clicks go to what lies
// beneath.

#include "ui/AttrKey.h"
#include "ui/Control.h"

class Label : public Control {
public:
    static constexpr int32_t kDefaultColour = 0x92794D;

    Label();

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    // A label the keyboard can reach is there to be followed: a link.
    AccessibleRole accessibleRole() const override;

protected:
    // The text extent on one line plus the padding; the offered size is
    // ignored.
    SIZE measureOverride(int width, int height) override;

private:
    HFONT labelFont() const;
    UINT alignmentFormat() const;
};

#pragma once
// The style files that controls paint with when their "style" attribute is
// absent, or (for some) when it names no loadable style. Null when no style
// can be had.

#include <string_view>

class Control;
class Style;

class DefaultStyles {
public:
    // The control's "style", else "checkbox.xml"; a "style" that does not
    // load gives null.
    static Style* checkBox(const Control& control);
    // Always "radiobutton.xml".
    static Style* radioButton();
    // The control's "style" when it loads, else `fallbackFile` (combo box,
    // edit, slider, scroll bar).
    static Style* styleOr(const Control& control, std::wstring_view fallbackFile);
    // The control's "style" only.
    static Style* ownStyle(const Control& control);
};

#pragma once
// A skin loaded from a style file: attributes only, set through the setter
// table. One style serves every control that names its file and keeps no
// state of its own between draws. The plain style draws one of four skins
// by the control's state; the Style_* classes draw what their controls need.

#include "ui/AttrKey.h"
#include "ui/Object.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

class Control;
class Image;

class Style : public Object {
public:
    // `rect` is the control's rectangle in the coordinates of `hdc`.
    virtual void draw(HDC hdc, const RECT& rect, Control& control);

protected:
    // Flag word of the painted control.
    static bool isEnabled(const Control& control);
    static bool isPressed(const Control& control);
    static bool isHover(const Control& control);
    static bool isChecked(const Control& control);

    // The image named by the style's text attribute `key`; null when the
    // attribute or the image is missing.
    Image* imageOf(AttrKey key) const;
    static Image* imageNamed(std::wstring_view name);
    // Nine-grid with "scaleGrid" when the style has one, else stretched.
    void paintSkin(HDC hdc, const RECT& rect, AttrKey key) const;
    // "focusSkin" over a focused control, nine-grid with "focusScaleGrid".
    // Controls that a click does not focus get the focus from the keyboard
    // alone, so the mark shows where Tab has gone.
    void drawFocusMark(HDC hdc, const RECT& rect, const Control& control) const;
    // "disabledSkin", "downSkin" (pressed or checked), "overSkin" (hover or
    // focus) or "upSkin".
    static AttrKey plainSkinOf(const Control& control);
    // The check-button order: disabled, pressed, hover, normal, within the
    // checked or the unchecked set.
    static AttrKey checkStateKey(const Control& control, AttrKey checkedDisabled, AttrKey checkedDown,
                                 AttrKey checkedOver, AttrKey checkedUp, AttrKey disabled, AttrKey down,
                                 AttrKey over, AttrKey up);

    int32_t textColourOr(int32_t fallback) const;
    // "iconGap", default 2.
    int32_t iconGap() const;
    // Moved one pixel (at 96 DPI) right and down while pressed, when
    // "downOffset" is 1.
    RECT offsetWhenPressed(const RECT& rect, const Control& control) const;
    // The control's "font" (default "Default") from the font table.
    static HFONT fontOf(const Control& control);
    // The control's "text" on one line in its font; nothing without text.
    void drawControlText(HDC hdc, const RECT& rect, const Control& control, std::wstring_view text, int32_t rgb,
                         UINT alignment) const;
    // Text on one line in the device context's font, left-aligned and
    // vertically centred.
    static void drawDcFontText(HDC hdc, const RECT& rect, std::wstring_view text, int32_t rgb);
    static std::wstring_view textOf(const Control& control, AttrKey key);
    // The button text: centred both ways in the control's font, in
    // "textColor" (default white), moved while pressed.
    void drawButtonText(HDC hdc, const RECT& rect, const Control& control) const;
    // The icon-button layout: the image `iconName` beside, before or above
    // `text` as "textPlacement" (default "right") says; without the image
    // the text is centred. `text` is drawn in the control's font.
    void drawIconAndText(HDC hdc, const RECT& rect, const Control& control, std::wstring_view iconName,
                         std::wstring_view text, int32_t rgb) const;
};

/*
 * Supplies the plain style's drawing and the helpers that other styles build on. Drawing picks an
 * attribute key from the control's flags, resolves that key to an image name in the style and the
 * name to an image in the current registry, then paints it, with the focus mark on top. Text takes
 * its content and font from the control, but its colour, offset and placement from the style. A
 * missing registry, attribute or image makes the skin step draw nothing rather than fail.
 */
#include "markup/style/Style.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"
#include "markup/loader/ResourceRegistry.h"
#include "markup/graphics/TextPainter.h"

#include "ui/Control.h"
#include "ui/ControlFlag.h"
#include "ui/DpiScale.h"
#include "ui/EnumWords.h"

void Style::draw(HDC hdc, const RECT& rect, Control& control)
{
    paintSkin(hdc, rect, plainSkinOf(control));
    drawFocusMark(hdc, rect, control);
}

bool Style::isEnabled(const Control& control)
{
    return control.hasFlag(ControlFlag::Enabled);
}

bool Style::isPressed(const Control& control)
{
    return control.hasFlag(ControlFlag::Captured);
}

bool Style::isHover(const Control& control)
{
    return control.hasFlag(ControlFlag::Hover);
}

bool Style::isChecked(const Control& control)
{
    return control.hasFlag(ControlFlag::Checked);
}

Image* Style::imageNamed(std::wstring_view name)
{
    ResourceRegistry* registry = ResourceRegistry::current();
    // An empty name counts as no image and is not looked up.
    return registry && !name.empty() ? registry->getImage(name) : nullptr;
}

Image* Style::imageOf(AttrKey key) const
{
    std::wstring_view name;
    return findTextAttr(key, name) ? imageNamed(name) : nullptr;
}

void Style::paintSkin(HDC hdc, const RECT& rect, AttrKey key) const
{
    Image* image = imageOf(key);
    if (!image)
        return;
    RECT borders;
    // The grid attribute is shared by the style's skins, whichever key is painted; without it the
    // image is stretched whole.
    if (findRectAttr(AttrKeys::scaleGrid, borders))
        image->drawNineGrid(hdc, rect, borders);
    else
        image->drawStretched(hdc, rect);
}

void Style::drawFocusMark(HDC hdc, const RECT& rect, const Control& control) const
{
    if (!control.hasFlag(ControlFlag::Focused))
        return;
    Image* image = imageOf(AttrKeys::focusSkin);
    if (!image)
        return;
    RECT borders;
    if (findRectAttr(AttrKeys::focusScaleGrid, borders))
        image->drawNineGrid(hdc, rect, borders);
    else
        image->drawStretched(hdc, rect);
}

AttrKey Style::plainSkinOf(const Control& control)
{
    if (!isEnabled(control))
        return AttrKeys::disabledSkin;
    // The order decides when several flags are set: a checked control under the mouse keeps the
    // down skin, and a disabled one never gets this far.
    if (isPressed(control) || isChecked(control))
        return AttrKeys::downSkin;
    if (isHover(control) || control.hasFlag(ControlFlag::Focused))
        return AttrKeys::overSkin;
    return AttrKeys::upSkin;
}

// Picks the state first and the checked or unchecked variant second. A checked control that is
// both pressed and under the mouse gives checkedDown, because pressed is tested before hover.
AttrKey Style::checkStateKey(const Control& control, AttrKey checkedDisabled, AttrKey checkedDown, AttrKey checkedOver,
                             AttrKey checkedUp, AttrKey disabled, AttrKey down, AttrKey over, AttrKey up)
{
    const bool checked = isChecked(control);
    if (!isEnabled(control))
        return checked ? checkedDisabled : disabled;
    if (isPressed(control))
        return checked ? checkedDown : down;
    if (isHover(control))
        return checked ? checkedOver : over;
    return checked ? checkedUp : up;
}

int32_t Style::textColourOr(int32_t fallback) const
{
    return intAttrOr(AttrKeys::textColor, fallback);
}

int32_t Style::iconGap() const
{
    return intAttrOr(AttrKeys::iconGap, 2);
}

RECT Style::offsetWhenPressed(const RECT& rect, const Control& control) const
{
    RECT moved = rect;
    // Only the exact value 1 turns the shift on. The distance is scaled by the DPI being drawn at,
    // so it grows with the rest of the picture.
    if (isPressed(control) && intAttrOr(AttrKeys::downOffset, 0) == 1)
        OffsetRect(&moved, DpiScale::apply(1, DpiScale::drawing()), DpiScale::apply(1, DpiScale::drawing()));
    return moved;
}

HFONT Style::fontOf(const Control& control)
{
    ResourceRegistry* registry = ResourceRegistry::current();
    if (!registry)
        return nullptr;
    // The lookup replaces this name only when the control has a "font" attribute. The font is then
    // requested at the control's own DPI.
    std::wstring_view name = L"Default";
    control.findTextAttr(AttrKeys::font, name);
    return registry->getFont(name, control.dpi());
}

void Style::drawControlText(HDC hdc, const RECT& rect, const Control& control, std::wstring_view text, int32_t rgb,
                            UINT alignment) const
{
    if (!text.empty())
        TextPainter::drawText(hdc, rect, text, fontOf(control), rgb, DT_SINGLELINE | alignment);
}

// Passes no font, so the one already selected into the device context is used; the caller has to
// select it first.
void Style::drawDcFontText(HDC hdc, const RECT& rect, std::wstring_view text, int32_t rgb)
{
    if (!text.empty())
        TextPainter::drawText(hdc, rect, text, rgb);
}

std::wstring_view Style::textOf(const Control& control, AttrKey key)
{
    std::wstring_view text;
    control.findTextAttr(key, text);
    return text;
}

void Style::drawButtonText(HDC hdc, const RECT& rect, const Control& control) const
{
    drawControlText(hdc, offsetWhenPressed(rect, control), control, textOf(control, AttrKeys::text),
                    textColourOr(0xFFFFFF), DT_CENTER | DT_VCENTER);
}

namespace {

// Measures one line of text without drawing it. A null `font` measures in whatever font the device
// context holds, and a font selected here is swapped back out before returning.
SIZE measureText(HDC hdc, std::wstring_view text, HFONT font)
{
    if (text.empty())
        return {0, 0};
    HGDIOBJ previous = font ? SelectObject(hdc, font) : nullptr;
    RECT bounds{0, 0, 0, 0};
    // DT_CALCRECT makes the call widen `bounds` to fit the text instead of painting.
    DrawTextW(hdc, text.data(), int(text.size()), &bounds, DT_SINGLELINE | DT_CALCRECT);
    if (previous)
        SelectObject(hdc, previous);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

} // namespace

void Style::drawIconAndText(HDC hdc, const RECT& rect, const Control& control, std::wstring_view iconName,
                            std::wstring_view text, int32_t rgb) const
{
    Image* icon = imageNamed(iconName);
    RECT textRect = rect;
    UINT alignment = DT_LEFT | DT_VCENTER;
    if (!icon) {
        alignment = DT_CENTER | DT_VCENTER;
    } else {
        // Measured in the same font that drawControlText uses below, otherwise the icon and text
        // would not be centred as one block.
        const SIZE textSize = measureText(hdc, text, fontOf(control));
        const int gap = control.scaled(iconGap());
        const SIZE iconSize = icon->drawnSize();
        const int32_t placement = intAttrOr(AttrKeys::textPlacement, EnumWords::right.asInt());
        if (placement == EnumWords::right.asInt()) {
            // Icon, gap and text are centred as one block. In a rectangle from 0 to 100 with a 16
            // wide icon, a gap of 2 and 40 wide text, x is (100 - 2 - 40 - 16) / 2 = 21, the icon
            // covers 21 to 37 and the text starts at 39.
            const int x = (rect.left + rect.right - gap - textSize.cx - iconSize.cx) / 2;
            icon->draw(hdc, x, (rect.top + rect.bottom - iconSize.cy) / 2);
            textRect.left = x + iconSize.cx + gap;
        } else if (placement == EnumWords::left.asInt()) {
            // The same block with the text first: with those numbers the text covers 21 to 61 and
            // the icon starts at 63.
            const int x = (rect.left + rect.right - gap - textSize.cx - iconSize.cx) / 2;
            icon->draw(hdc, x + textSize.cx + gap, (rect.top + rect.bottom - iconSize.cy) / 2);
            textRect.left = x;
            textRect.right = x + textSize.cx;
        } else if (placement == EnumWords::bottom.asInt()) {
            // Stacked vertically, with the icon on top. In a height of 60 with a 24 high icon, a
            // gap of 2 and 14 high text, y is 10 and the text starts at 36.
            const int y = (rect.top + rect.bottom - gap - textSize.cy - iconSize.cy) / 2;
            icon->draw(hdc, (rect.left + rect.right - iconSize.cx) / 2, y);
            textRect.top = y + iconSize.cy + gap;
            // Without DT_VCENTER the text stays at the top of its rectangle, directly below the
            // gap.
            alignment = DT_CENTER;
        }
    }
    // Only the text moves while pressed; the icon has already been drawn at its unshifted place.
    drawControlText(hdc, offsetWhenPressed(textRect, control), control, text, rgb, alignment);
}

/*
 * Draws and measures one line of text, reading padding, font, colour and alignment from attributes
 * on each call instead of caching them. Painting and measuring share the scaled padding and the
 * font lookup, so the size asked for matches the text drawn.
 */
#include "controls/Label.h"

#include "ui/AttrKeys.h"
#include "ui/EnumWords.h"
#include "markup/loader/ResourceRegistry.h"
#include "markup/graphics/TextPainter.h"
#include "runtime/UniqueHandle.h"

namespace {

// Measuring needs a device context but no window: one memory context, made
// on first use and kept.
HDC measuringDc()
{
    // Creation can fail and leave this null for good, so the caller checks it before measuring.
    static UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    return dc.get();
}

} // namespace

Label::Label()
{
    setFlag(ControlFlag::MouseTransparent, true);
}

HFONT Label::labelFont() const
{
    ResourceRegistry* resources = ResourceRegistry::current();
    if (!resources)
        return nullptr;
    std::wstring_view name = L"Default";
    findTextAttr(AttrKeys::font, name);
    return resources->getFont(name, dpi());
}

// Any value other than center or right, including an absent attribute, aligns left.
UINT Label::alignmentFormat() const
{
    const int32_t align = intAttrOr(AttrKeys::textAlign, EnumWords::left.asInt());
    if (align == EnumWords::center.asInt())
        return DT_CENTER;
    if (align == EnumWords::right.asInt())
        return DT_RIGHT;
    return DT_LEFT;
}

void Label::paint(HDC hdc, const RECT& rect, const RECT& clip)
{
    // A style under the text: a link's focus mark.
    Control::paint(hdc, rect, clip);
    const RECT inset = scaled(rectAttrOr(AttrKeys::padding, {}));
    const RECT area{rect.left + inset.left, rect.top + inset.top, rect.right - inset.right, rect.bottom - inset.bottom};
    std::wstring_view content;
    if (!findTextAttr(AttrKeys::text, content))
        return;
    TextPainter::drawText(hdc, area, content, labelFont(), intAttrOr(AttrKeys::color, kDefaultColour),
                          DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | alignmentFormat());
}

SIZE Label::measureOverride(int, int)
{
    const RECT inset = scaled(rectAttrOr(AttrKeys::padding, {}));
    SIZE size{inset.left + inset.right, inset.top + inset.bottom};
    std::wstring_view content;
    HDC dc = measuringDc();
    // Without text or a context the label still takes up its padding.
    if (!findTextAttr(AttrKeys::text, content) || !dc)
        return size;
    HFONT chosen = labelFont();
    HGDIOBJ previous = chosen ? SelectObject(dc, chosen) : nullptr;
    SIZE extent{};
    GetTextExtentPoint32W(dc, content.data(), int(content.size()), &extent);
    // The context outlives this call, so the font must not stay selected in it: a font cannot be
    // deleted while it is.
    if (previous)
        SelectObject(dc, previous);
    // Scaled padding of 6 left and right and a text extent of 40 by 15 give 52 by 15.
    return {size.cx + extent.cx, size.cy + extent.cy};
}

AccessibleRole Label::accessibleRole() const
{
    return hasFlag(ControlFlag::TabStop) ? AccessibleRole::Link : AccessibleRole::StaticText;
}

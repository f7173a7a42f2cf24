/*
 * Draws a progress bar in two layers and keeps the position that decides how much of the upper one
 * shows. The setters repaint only when the stored value changes. Painting draws the background
 * over the whole rectangle, then the foreground at the full size of the fill under a clip that
 * ends at the revealed edge, so the image is cut off there.
 */
#include "controls/ProgressBar.h"

#include "ui/AttrKeys.h"
#include "ui/IControlWindow.h"
#include "markup/loader/ResourceRegistry.h"
#include "ui/SavedDcState.h"

#include <algorithm>

ProgressBar::ProgressBar()
{
    setFlag(ControlFlag::MouseTransparent, true);
}

void ProgressBar::setRange(int range)
{
    if (range == m_range)
        return;
    m_range = range;
    invalidate(false);
}

void ProgressBar::setPosition(int position)
{
    position = std::min(position, m_range);
    if (position == m_position)
        return;
    m_position = position;
    invalidate(false);
    // Told after the new position is stored, so a host that reads the value back gets the current
    // one.
    if (IControlWindow* host = window())
        host->announceValueChange(*this);
}

std::wstring_view ProgressBar::className() const
{
    return L"ProgressBar";
}

int ProgressBar::revealedRight(const RECT& fill, int position, int range)
{
    // 64 bits: a range counted in bytes times a bar width overflows 32.
    const int64_t width = fill.right - fill.left;
    // Multiplies before dividing to keep the fraction: width 200 at position 1 of 3 reveals 66.
    // The range must not be 0. The clamp covers a position left above a lowered range.
    const int64_t revealed = width * position / range;
    return int(std::clamp<int64_t>(fill.left + revealed, fill.left, fill.right));
}

void ProgressBar::drawLayer(HDC hdc, const RECT& rect, AttrKey imageKey, AttrKey gridKey) const
{
    std::wstring_view name;
    ResourceRegistry* resources = ResourceRegistry::current();
    if (!resources || !findTextAttr(imageKey, name))
        return;
    Image* image = resources->getImage(name);
    if (!image)
        return;
    RECT grid;
    if (findRectAttr(gridKey, grid))
        image->drawNineGrid(hdc, rect, grid);
    else
        image->drawStretched(hdc, rect);
}

void ProgressBar::paint(HDC hdc, const RECT& rect, const RECT&)
{
    drawLayer(hdc, rect, AttrKeys::progressbkimg, AttrKeys::progressbkScaleGrid);
    // Also keeps a zero range away from the division in revealedRight.
    if (m_range == 0 || m_position == 0)
        return;
    const RECT inset = scaled(rectAttrOr(AttrKeys::progressmargin, {}));
    const RECT fill{rect.left + inset.left, rect.top + inset.top, rect.right - inset.right, rect.bottom - inset.bottom};
    // Narrows whatever clip the caller has selected; restored on return.
    SavedDcState saved(hdc);
    IntersectClipRect(hdc, fill.left, fill.top, revealedRight(fill, m_position, m_range), fill.bottom);
    drawLayer(hdc, fill, AttrKeys::progressimg, AttrKeys::progressScaleGrid);
}

std::optional<std::wstring> ProgressBar::accessibleValue() const
{
    const int percent = m_range > 0 ? int(int64_t(m_position) * 100 / m_range) : 0;
    return std::to_wstring(percent) + L"%";
}

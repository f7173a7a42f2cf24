/*
 * Draws, measures and judges opacity through one lookup of the "src" attribute, repeated on each
 * call, so no image pointer is kept between calls. A null picture means nothing drawn, size 0 by 0
 * and not opaque.
 */
#include "controls/Drawing.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"
#include "markup/loader/ResourceRegistry.h"

Drawing::Drawing()
{
    setFlag(ControlFlag::MouseTransparent, true);
}

Image* Drawing::picture() const
{
    std::wstring_view name;
    ResourceRegistry* resources = ResourceRegistry::current();
    if (!resources || !findTextAttr(AttrKeys::src, name))
        return nullptr;
    return resources->getImage(name);
}

void Drawing::paint(HDC hdc, const RECT& rect, const RECT&)
{
    if (Image* image = picture())
        image->drawStretched(hdc, rect);
}

bool Drawing::coversOpaquely(const RECT&, const RECT&)
{
    const Image* image = picture();
    return image && image->opaque();
}

std::wstring_view Drawing::className() const
{
    // The registered element name, not the C++ class name.
    return L"Image";
}

SIZE Drawing::measureOverride(int, int)
{
    const Image* image = picture();
    if (!image)
        return {0, 0};
    const SIZE logical = image->logicalSize();
    return {scaled(logical.cx), scaled(logical.cy)};
}

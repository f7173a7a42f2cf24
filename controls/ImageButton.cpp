/*
 * Paints the named image first and the ordinary button over it, and reports the class name Button.
 * The image is looked up on each paint; without a registry, an attribute or an image, the button
 * is painted alone.
 */
#include "controls/ImageButton.h"

#include "ui/AttrKeys.h"
#include "markup/graphics/Image.h"
#include "markup/loader/ResourceRegistry.h"

void ImageButton::paint(HDC hdc, const RECT& rect, const RECT& clip)
{
    std::wstring_view name;
    ResourceRegistry* resources = ResourceRegistry::current();
    if (resources && findTextAttr(AttrKeys::img, name))
        if (const Image* image = resources->getImage(name))
            image->drawStretched(hdc, rect);
    Button::paint(hdc, rect, clip);
}

std::wstring_view ImageButton::className() const
{
    return L"Button";
}

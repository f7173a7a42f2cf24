#pragma once
// A picture from the skin, stretched to the control; it asks for the
// picture's own size. Mouse-transparent.

#include "ui/Control.h"

class Image;

class Drawing : public Control {
public:
    Drawing();

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;
    // The whole rectangle, where the picture has no translucent pixel.
    bool coversOpaquely(const RECT& rect, const RECT& area) override;

protected:
    // 0 by 0 when "src" is absent or names no image.
    SIZE measureOverride(int width, int height) override;

private:
    Image* picture() const;
};

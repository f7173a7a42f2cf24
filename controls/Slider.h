#pragma once
// A value from 0 to maximum that the user sets by pressing on the track,
// dragging the thumb or turning the wheel; every change raises ValueChange
// on the slider. The style draws it from the thumb rectangle; the thumb has
// the size of the style's "thumbUpSkin" image. Checked means the mouse is
// over the thumb.

#include "ui/Control.h"
#include "markup/style/SliderParts.h"

#include <string_view>

class Image;

class Slider : public Control, public SliderParts {
public:
    AccessibleRole accessibleRole() const override { return AccessibleRole::Slider; }
    static constexpr int kInitialValue = 50;
    static constexpr int kMaximum = 100;
    static constexpr int kWheelStep = 60;
    static constexpr std::wstring_view kDefaultStyle = L"slider.xml";

    Slider();

    int value() const { return m_value; }
    int maximum() const { return m_maximum; }
    // Clamped to 0 .. maximum; a change raises ValueChange.
    void setValue(int value);

    // In the slider's own coordinates.
    RECT thumbRect() const override;

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;

protected:
    // Along the axis whatever is offered, across it the thumb's size.
    SIZE measureOverride(int width, int height) override;

private:
    bool isVertical() const;
    std::wstring_view styleName() const;
    Image* thumbImage() const;
    // The thumb's size in the window's pixels.
    SIZE thumbSize(const Image& thumb) const;
    // The value under the cursor; false when there is no style, no thumb
    // image or no track to move along (a thumb as long as the slider).
    bool valueAtCursor(int& value) const;

    void onLButtonDown(Control* sender, Event* event);
    void onMouseMove(Control* sender, Event* event);
    void onMouseLeave(Control* sender, Event* event);
    void onMouseWheel(Control* sender, Event* event);

    int m_value = kInitialValue;
    int m_maximum = kMaximum;
};

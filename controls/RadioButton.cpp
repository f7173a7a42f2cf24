/*
 * A button whose click handler sets the checked state to true whatever it was, so a second click
 * leaves it checked; without a default radio button style, paint draws nothing.
 */
#include "controls/RadioButton.h"

#include "markup/style/DefaultStyles.h"
#include "markup/style/Style.h"

#include "ui/EventId.h"

RadioButton::RadioButton()
{
    // Enter goes past it to the default button.
    setFlag(ControlFlag::PushButton, false);
    addHandler(EventId::Click, this, Delegate::forEvent<&RadioButton::onClick>());
}

void RadioButton::paint(HDC hdc, const RECT& rect, const RECT&)
{
    if (Style* style = DefaultStyles::radioButton())
        style->draw(hdc, rect, *this);
}

std::wstring_view RadioButton::className() const
{
    return L"Button";
}

void RadioButton::onClick(Control*, Event*)
{
    setChecked(true);
}

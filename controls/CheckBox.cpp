/*
 * Extends Button by answering the Click it posts on release with a flip of the Checked flag.
 */
#include "controls/CheckBox.h"

#include "markup/style/DefaultStyles.h"
#include "markup/style/Style.h"

#include "ui/EventId.h"

CheckBox::CheckBox()
{
    // Enter goes past it to the default button.
    setFlag(ControlFlag::PushButton, false);
    addHandler(EventId::Click, this, Delegate::forEvent<&CheckBox::onClick>());
}

void CheckBox::paint(HDC hdc, const RECT& rect, const RECT&)
{
    // Without a style nothing is drawn.
    if (Style* style = DefaultStyles::checkBox(*this))
        style->draw(hdc, rect, *this);
}

std::wstring_view CheckBox::className() const
{
    return L"Button";
}

void CheckBox::onClick(Control*, Event*)
{
    // The flag is read when Click is delivered, so two clicks restore the first state.
    setChecked(!hasFlag(ControlFlag::Checked));
}

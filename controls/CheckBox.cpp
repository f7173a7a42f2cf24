#include "CheckBox.h"

#include "DefaultStyles.h"
#include "Style.h"

#include "EventId.h"

CheckBox::CheckBox()
{
    // Enter goes past it to the default button.
    setFlag(ControlFlag::PushButton, false);
    addHandler(EventId::Click, this, Delegate::forEvent<&CheckBox::onClick>());
}

void CheckBox::paint(HDC hdc, const RECT& rect, const RECT&)
{
    if (Style* style = DefaultStyles::checkBox(*this))
        style->draw(hdc, rect, *this);
}

std::wstring_view CheckBox::className() const
{
    return L"Button";
}

void CheckBox::onClick(Control*, Event*)
{
    setChecked(!hasFlag(ControlFlag::Checked));
}

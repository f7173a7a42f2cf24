#include "ToggleButton.h"

#include "EventId.h"

ToggleButton::ToggleButton()
{
    addHandler(EventId::Click, this, Delegate::forEvent<&ToggleButton::onClick>());
}

std::wstring_view ToggleButton::className() const
{
    return L"Button";
}

void ToggleButton::onClick(Control*, Event*)
{
    setChecked(!hasFlag(ControlFlag::Checked));
}

#include "controls/ToggleButton.h"

#include "ui/EventId.h"

ToggleButton::ToggleButton()
{
    // Enter goes past it to the default button.
    setFlag(ControlFlag::PushButton, false);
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

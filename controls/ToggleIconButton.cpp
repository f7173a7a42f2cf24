/*
 * Reports the same class name, Button, as its base class does.
 */
#include "controls/ToggleIconButton.h"

std::wstring_view ToggleIconButton::className() const
{
    return L"Button";
}

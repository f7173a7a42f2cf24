/*
 * Adds nothing to Button except the class name it reports, Button.
 */
#include "controls/IconButton.h"

std::wstring_view IconButton::className() const
{
    return L"Button";
}

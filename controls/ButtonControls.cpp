/*
 * Ties the button family's markup names to their classes, and fails the build if one of them grows
 * beyond the size of Control. A data member added to a button class would trip that check.
 */
#include "controls/ButtonControls.h"

#include "controls/Button.h"
#include "controls/CheckBox.h"
#include "controls/IconButton.h"
#include "controls/ImageButton.h"
#include "controls/RadioButton.h"
#include "controls/ToggleButton.h"
#include "controls/ToggleIconButton.h"

#include "markup/loader/CreatorRegistry.h"

namespace {

// All of a button's state is in the control's flag word.
static_assert(sizeof(Button) == sizeof(Control) && sizeof(ToggleButton) == sizeof(Control) &&
              sizeof(CheckBox) == sizeof(Control) && sizeof(RadioButton) == sizeof(Control) &&
              sizeof(IconButton) == sizeof(Control) && sizeof(ToggleIconButton) == sizeof(Control) &&
              sizeof(ImageButton) == sizeof(Control));

} // namespace

void registerButtonControls(CreatorRegistry& registry)
{
    registry.registerControl<Button>(L"Button");
    registry.registerControl<ToggleButton>(L"ToggleButton");
    // The registered name is separate from className(): a control built from "CheckBox" still
    // reports "Button" there, so the two must not be used interchangeably.
    registry.registerControl<CheckBox>(L"CheckBox");
    registry.registerControl<RadioButton>(L"RadioButton");
    registry.registerControl<IconButton>(L"IconButton");
    registry.registerControl<ToggleIconButton>(L"ToggleIconButton");
    registry.registerControl<ImageButton>(L"ImageButton");
}

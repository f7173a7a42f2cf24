#include "ButtonControls.h"

#include "Button.h"
#include "CheckBox.h"
#include "IconButton.h"
#include "ImageButton.h"
#include "RadioButton.h"
#include "ToggleButton.h"
#include "ToggleIconButton.h"

#include "CreatorRegistry.h"

#include <memory>

namespace {

// All of a button's state is in the control's flag word.
static_assert(sizeof(Button) == sizeof(Control) && sizeof(ToggleButton) == sizeof(Control) &&
              sizeof(CheckBox) == sizeof(Control) && sizeof(RadioButton) == sizeof(Control) &&
              sizeof(IconButton) == sizeof(Control) && sizeof(ToggleIconButton) == sizeof(Control) &&
              sizeof(ImageButton) == sizeof(Control));

template <typename X>
void registerElement(CreatorRegistry& registry, const wchar_t* elementName)
{
    registry.registerControl(elementName, std::make_unique<duiFactory::Creator_<Control, X>>());
}

} // namespace

void registerButtonControls(CreatorRegistry& registry)
{
    registerElement<Button>(registry, L"Button");
    registerElement<ToggleButton>(registry, L"ToggleButton");
    registerElement<CheckBox>(registry, L"CheckBox");
    registerElement<RadioButton>(registry, L"RadioButton");
    registerElement<IconButton>(registry, L"IconButton");
    registerElement<ToggleIconButton>(registry, L"ToggleIconButton");
    registerElement<ImageButton>(registry, L"ImageButton");
}

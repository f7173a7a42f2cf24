/*
 * Binds the markup element name TextBox to the TextBox class.
 */
#include "controls/TextControls.h"

#include "markup/loader/CreatorRegistry.h"
#include "controls/TextBox.h"

void registerTextControls(CreatorRegistry& registry)
{
    registry.registerControl<TextBox>(L"TextBox");
}

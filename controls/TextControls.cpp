#include "TextControls.h"

#include "CreatorRegistry.h"
#include "TextBox.h"

void registerTextControls(CreatorRegistry& registry)
{
    registry.registerControl<TextBox>(L"TextBox");
}

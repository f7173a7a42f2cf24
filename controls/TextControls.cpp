#include "TextControls.h"

#include "CreatorRegistry.h"
#include "TextBox.h"

#include <memory>

void registerTextControls(CreatorRegistry& registry)
{
    registry.registerControl(L"TextBox", std::make_unique<duiFactory::Creator_<Control, TextBox>>());
}

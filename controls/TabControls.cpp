#include "TabControls.h"

#include "TabControl.h"
#include "TabItem.h"

#include "CreatorRegistry.h"

void registerTabControls(CreatorRegistry& registry)
{
    registry.registerControl<TabControl>(L"TabControl");
    registry.registerControl<TabItem>(L"TabItem");
}

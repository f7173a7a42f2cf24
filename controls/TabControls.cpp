/*
 * Binds the two element names to the classes that the registry creates for them.
 */
#include "controls/TabControls.h"

#include "controls/TabControl.h"
#include "controls/TabItem.h"

#include "markup/loader/CreatorRegistry.h"

void registerTabControls(CreatorRegistry& registry)
{
    registry.registerControl<TabControl>(L"TabControl");
    registry.registerControl<TabItem>(L"TabItem");
}

/*
 * Binds the element name Edit to the Edit control in the registry passed in.
 */
#include "controls/EditControls.h"

#include "markup/loader/CreatorRegistry.h"
#include "controls/Edit.h"

void registerEditControls(CreatorRegistry& registry)
{
    registry.registerControl<Edit>(L"Edit");
}

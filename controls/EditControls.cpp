#include "EditControls.h"

#include "CreatorRegistry.h"
#include "Edit.h"

void registerEditControls(CreatorRegistry& registry)
{
    registry.registerControl<Edit>(L"Edit");
}

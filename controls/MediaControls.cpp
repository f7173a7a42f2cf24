#include "MediaControls.h"

#include "PowerPoint.h"

#include "CreatorRegistry.h"

void registerMediaControls(CreatorRegistry& registry)
{
    registry.registerControl<PowerPoint>(L"PowerPoint");
}

#include "MediaControls.h"

#include "PowerPoint.h"
#include "WebBrowser.h"

#include "CreatorRegistry.h"

void registerMediaControls(CreatorRegistry& registry)
{
    registry.registerControl<PowerPoint>(L"PowerPoint");
    registry.registerControl<WebBrowser>(L"WebBrowser");
}

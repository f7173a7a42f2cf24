/*
 * Binds the element names PowerPoint and WebBrowser to their controls in the registry passed in.
 */
#include "controls/MediaControls.h"

#include "controls/PowerPoint.h"
#include "controls/WebBrowser.h"

#include "markup/loader/CreatorRegistry.h"

void registerMediaControls(CreatorRegistry& registry)
{
    registry.registerControl<PowerPoint>(L"PowerPoint");
    registry.registerControl<WebBrowser>(L"WebBrowser");
}

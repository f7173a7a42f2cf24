/*
 * Hands one registry to each control group's registration function in turn; element names are not
 * listed here but inside a group, as registerDisplayControls does for labels and sliders.
 */
#include "controls/Controls.h"

#include "controls/ButtonControls.h"
#include "controls/DisplayControls.h"
#include "controls/EditControls.h"
#include "controls/ListControls.h"
#include "controls/MediaControls.h"
#include "controls/TabControls.h"
#include "controls/TextControls.h"

void registerControls(CreatorRegistry& registry)
{
    registerButtonControls(registry);
    registerDisplayControls(registry);
    registerTextControls(registry);
    registerEditControls(registry);
    registerListControls(registry);
    registerMediaControls(registry);
    registerTabControls(registry);
}

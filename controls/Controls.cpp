#include "Controls.h"

#include "ButtonControls.h"
#include "DisplayControls.h"
#include "TextControls.h"

void registerControls(CreatorRegistry& registry)
{
    registerButtonControls(registry);
    registerDisplayControls(registry);
    registerTextControls(registry);
}

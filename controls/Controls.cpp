#include "Controls.h"

#include "ButtonControls.h"
#include "DisplayControls.h"
#include "EditControls.h"
#include "ListControls.h"
#include "MediaControls.h"
#include "TabControls.h"
#include "TextControls.h"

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

#include "DisplayControls.h"

#include "Drawing.h"
#include "Label.h"
#include "LinkLabel.h"
#include "ProgressBar.h"
#include "Seperator.h"
#include "Slider.h"
#include "TitleBar.h"

#include "CreatorRegistry.h"

void registerDisplayControls(CreatorRegistry& registry)
{
    registry.registerControl<Label>(L"Label");
    registry.registerControl<LinkLabel>(L"LinkLabel");
    registry.registerControl<Drawing>(L"Image");
    registry.registerControl<Seperator>(L"Seperator");
    registry.registerControl<TitleBar>(L"TitleBar");
    registry.registerControl<ProgressBar>(L"ProgressBar");
    registry.registerControl<Slider>(L"Slider");
}

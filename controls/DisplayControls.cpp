/*
 * Ties markup element names to the classes created for them. Markup must spell the names exactly
 * as written here: the element "Image" creates a Drawing, while the other six share their class's
 * name.
 */
#include "controls/DisplayControls.h"

#include "controls/Drawing.h"
#include "controls/Label.h"
#include "controls/LinkLabel.h"
#include "controls/ProgressBar.h"
#include "controls/Seperator.h"
#include "controls/Slider.h"
#include "controls/TitleBar.h"

#include "markup/loader/CreatorRegistry.h"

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

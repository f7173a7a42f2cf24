/*
 * Binds four element names, each spelled like its class, to the scrolling and list controls in the
 * registry passed in.
 */
#include "controls/ListControls.h"

#include "controls/ComboBox.h"
#include "controls/ListBox.h"
#include "controls/ScrollBar.h"
#include "controls/ScrollPanel.h"

#include "markup/loader/CreatorRegistry.h"

void registerListControls(CreatorRegistry& registry)
{
    registry.registerControl<ScrollBar>(L"ScrollBar");
    registry.registerControl<ScrollPanel>(L"ScrollPanel");
    registry.registerControl<ListBox>(L"ListBox");
    registry.registerControl<ComboBox>(L"ComboBox");
}

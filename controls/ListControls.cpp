#include "ListControls.h"

#include "ComboBox.h"
#include "ListBox.h"
#include "ScrollBar.h"
#include "ScrollPanel.h"

#include "CreatorRegistry.h"

void registerListControls(CreatorRegistry& registry)
{
    registry.registerControl<ScrollBar>(L"ScrollBar");
    registry.registerControl<ScrollPanel>(L"ScrollPanel");
    registry.registerControl<ListBox>(L"ListBox");
    registry.registerControl<ComboBox>(L"ComboBox");
}

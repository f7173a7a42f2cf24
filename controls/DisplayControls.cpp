#include "DisplayControls.h"

#include "Drawing.h"
#include "Label.h"
#include "LinkLabel.h"
#include "ProgressBar.h"
#include "Seperator.h"
#include "Slider.h"
#include "TitleBar.h"

#include "CreatorRegistry.h"

namespace {

template <typename X>
void add(CreatorRegistry& registry, std::wstring_view elementName)
{
    registry.registerControl(elementName, std::make_unique<duiFactory::Creator_<Control, X>>());
}

} // namespace

void registerDisplayControls(CreatorRegistry& registry)
{
    add<Label>(registry, L"Label");
    add<LinkLabel>(registry, L"LinkLabel");
    add<Drawing>(registry, L"Image");
    add<Seperator>(registry, L"Seperator");
    add<TitleBar>(registry, L"TitleBar");
    add<ProgressBar>(registry, L"ProgressBar");
    add<Slider>(registry, L"Slider");
}

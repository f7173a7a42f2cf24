/*
 * Turns a control's "style" attribute or a fixed file name into a style by asking the markup
 * system, and gives null while no markup system exists.
 */
#include "markup/style/DefaultStyles.h"

#include "markup/loader/MarkupSystem.h"

#include "ui/AttrKeys.h"
#include "ui/Control.h"

namespace {

Style* styleNamed(std::wstring_view fileName)
{
    MarkupSystem* markup = MarkupSystem::instance();
    return markup ? markup->getStyle(fileName) : nullptr;
}

} // namespace

Style* DefaultStyles::checkBox(const Control& control)
{
    std::wstring_view name = L"checkbox.xml";
    // The default stays in `name` when the attribute is absent, so the lookup's result needs no
    // check.
    control.findTextAttr(AttrKeys::style, name);
    return styleNamed(name);
}

Style* DefaultStyles::radioButton()
{
    return styleNamed(L"radiobutton.xml");
}

Style* DefaultStyles::styleOr(const Control& control, std::wstring_view fallbackFile)
{
    Style* own = ownStyle(control);
    // The fallback also covers a "style" that is present but gives no style, unlike in checkBox.
    return own ? own : styleNamed(fallbackFile);
}

Style* DefaultStyles::ownStyle(const Control& control)
{
    std::wstring_view name;
    return control.findTextAttr(AttrKeys::style, name) ? styleNamed(name) : nullptr;
}

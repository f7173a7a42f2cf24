/*
 * Creates and destroys the single markup system and routes style painting from the UI core to
 * cached styles.
 */
#include "markup/loader/MarkupSystem.h"

#include "markup/style/Style.h"

#include "ui/UiSystem.h"

namespace {

MarkupSystem* g_instance = nullptr;

} // namespace

MarkupSystem::MarkupSystem() : m_layouts(m_setters, m_creators) {}

MarkupSystem::~MarkupSystem() = default;

bool MarkupSystem::init()
{
    if (g_instance)
        return false;
    g_instance = new MarkupSystem();
    UiSystem::setStylePainter(g_instance);
    return true;
}

void MarkupSystem::shutdown()
{
    if (!g_instance)
        return;
    // The painter is cleared before the object goes, so UiSystem keeps no dangling pointer; a
    // different painter set since then stays.
    if (UiSystem::stylePainter() == g_instance)
        UiSystem::setStylePainter(nullptr);
    delete std::exchange(g_instance, nullptr);
}

MarkupSystem* MarkupSystem::instance()
{
    return g_instance;
}

Style* MarkupSystem::getStyle(std::wstring_view fileName)
{
    return m_resources.styleCache().get(fileName, m_resources.archive());
}

void MarkupSystem::paintStyle(std::wstring_view styleName, HDC hdc, const RECT& rect, Control& control)
{
    // A style that cannot be had paints nothing.
    if (Style* style = getStyle(styleName))
        style->draw(hdc, rect, control);
}

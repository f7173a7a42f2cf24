/*
 * Sets up a layered window with per-pixel alpha and loads its control tree by layout name.
 */
#include "ProxyWindow.h"

#include "Control.h"
#include "MarkupSystem.h"

ProxyWindow::ProxyWindow(std::wstring_view layoutName) : m_layoutName(layoutName)
{
    setLayered(true);
    setPerPixelAlpha(true);
    // Without a markup system, no root is set.
    if (MarkupSystem* markup = MarkupSystem::instance())
        setRoot(markup->layoutLoader().loadLayout(m_layoutName));
}

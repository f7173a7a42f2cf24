/*
 * Makes the window layered before loading its layout; without a MarkupSystem no root is set and
 * ShadowedWindow discards the frame.
 */
#include "ui/window/ProxyWindow.h"

#include "ui/Control.h"
#include "markup/loader/MarkupSystem.h"

ProxyWindow::ProxyWindow(std::wstring_view layoutName) : m_layoutName(layoutName)
{
    setLayered(true);
    setPerPixelAlpha(true);
    if (MarkupSystem* markup = MarkupSystem::instance())
        setRoot(markup->layoutLoader().loadLayout(m_layoutName));
}

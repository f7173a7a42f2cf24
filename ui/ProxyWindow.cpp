#include "ProxyWindow.h"

#include "Control.h"
#include "LayoutSource.h"

ProxyWindow::ProxyWindow(std::wstring_view layoutName) : m_layoutName(layoutName)
{
    setLayered(true);
    setPerPixelAlpha(true);
    setRoot(LayoutSource::load(m_layoutName));
}

#include "TitleBar.h"

#include "EventId.h"
#include "WindowImpl.h"

TitleBar::TitleBar()
{
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&TitleBar::onLButtonDown>());
}

void TitleBar::onLButtonDown(Control*, Event*)
{
    auto* host = dynamic_cast<WindowImpl*>(window());
    if (!host)
        return;
    // Runs the move loop until the release; the tree may have changed by
    // then, so nothing of this control is touched afterwards.
    SendMessageW(host->hwnd(), WM_SYSCOMMAND, kDragMoveCommand, 0);
}

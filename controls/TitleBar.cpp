#include "controls/TitleBar.h"

#include "ui/EventId.h"
#include "ui/IControlWindow.h"

TitleBar::TitleBar()
{
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&TitleBar::onLButtonDown>());
}

void TitleBar::onLButtonDown(Control*, Event*)
{
    IControlWindow* host = window();
    if (!host)
        return;
    // Runs the move loop until the release; the tree may have changed by
    // then, so nothing of this control is touched afterwards.
    host->runMoveLoop();
}

/*
 * Forwards each tick to the owner, which must outlive the timer.
 */
#include "ui/window/WindowTimer.h"

#include "ui/window/WindowImpl.h"

void WindowTimer::onTimer()
{
    m_owner.toggleCaret();
}

/*
 * Passes each timer tick on to the owner's toggleCaret.
 */
#include "WindowTimer.h"

#include "WindowImpl.h"

void WindowTimer::onTimer()
{
    m_owner.toggleCaret();
}

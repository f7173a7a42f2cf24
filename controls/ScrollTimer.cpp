/*
 * Hands each timer tick to the scroll bar, whose repeatPress does the rest.
 */
#include "controls/ScrollTimer.h"

#include "controls/ScrollBar.h"

void ScrollTimer::onTimer()
{
    m_owner.repeatPress();
}

#include "ScrollTimer.h"

#include "ScrollBar.h"

void ScrollTimer::onTimer()
{
    m_owner.repeatPress();
}

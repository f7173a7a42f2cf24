/*
 * Advances the slideshow: a tick either counts up or, once the count reaches the limit, moves to
 * the next image with wraparound, and then repaints the owning control.
 */
#include "controls/PowerPointTimer.h"

#include "controls/PowerPoint.h"

#include <utility>

void PowerPointTimer::onTimer()
{
    if (m_tickCount >= kTicksPerImage) {
        m_tickCount = 0;
        if (!m_images.empty())
            m_currentIndex = (m_currentIndex + 1) % int(m_images.size());
    } else {
        ++m_tickCount;
    }
    m_owner.invalidate(false);
}

void PowerPointTimer::setImages(std::vector<Image*> images)
{
    m_images = std::move(images);
    m_currentIndex = 0;
    m_tickCount = 0;
}

// Index 0 wraps to the last image; an empty list gives -1.
int PowerPointTimer::previousIndex() const
{
    return m_currentIndex > 0 ? m_currentIndex - 1 : int(m_images.size()) - 1;
}

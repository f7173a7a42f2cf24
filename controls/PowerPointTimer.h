#pragma once
// The slideshow's clock: which image is up and for how many ticks. Each image
// holds for kTicksPerImage + 1 ticks, the first kFadeTicks of them fading in
// over the previous one.

#include "ui/Timer.h"

#include <vector>

class Image;
class PowerPoint;

class PowerPointTimer : public Timer {
public:
    static constexpr UINT kDetachedInterval = 100;
    static constexpr UINT kInterval = 30;
    static constexpr int kTicksPerImage = 150;
    static constexpr int kFadeTicks = 40;
    // Where a start resumes: past the fade, with the rest of the hold to go.
    static constexpr int kStartTick = 50;

    explicit PowerPointTimer(PowerPoint& owner) : Timer(kDetachedInterval), m_owner(owner) {}

    void onTimer() override;

    // Entries may be null: names that found no image.
    void setImages(std::vector<Image*> images);
    const std::vector<Image*>& images() const { return m_images; }
    int currentIndex() const { return m_currentIndex; }
    int previousIndex() const;
    int tickCount() const { return m_tickCount; }
    void setTickCount(int ticks) { m_tickCount = ticks; }

private:
    PowerPoint& m_owner;
    std::vector<Image*> m_images;
    int m_currentIndex = 0;
    int m_tickCount = 0;
};

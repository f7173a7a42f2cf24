#include "controls/PowerPoint.h"

#include "ui/AttrKeys.h"
#include "ui/EventId.h"
#include "markup/graphics/Image.h"
#include "markup/loader/ResourceRegistry.h"
#include "ui/UiSystem.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The pixels of an image's 32-bit bitmap (images are top-down DIB sections),
// or null when it has none of that form.
const uint8_t* bitsOf(const Image& image)
{
    DIBSECTION section{};
    if (!image.bitmap() || GetObjectW(image.bitmap(), sizeof section, &section) != sizeof section)
        return nullptr;
    const BITMAP& bitmap = section.dsBm;
    if (!bitmap.bmBits || bitmap.bmBitsPixel != 32
        || bitmap.bmWidth != image.width() || bitmap.bmHeight != image.height()
        || bitmap.bmWidthBytes != image.width() * 4)
        return nullptr;
    return static_cast<const uint8_t*>(bitmap.bmBits);
}

std::vector<Image*> lookUpImages(std::wstring_view names)
{
    std::vector<Image*> images;
    ResourceRegistry* resources = ResourceRegistry::current();
    for (size_t start = 0;;) {
        const size_t end = names.find(L';', start);
        const std::wstring_view name = names.substr(start, end - start);
        images.push_back(resources ? resources->getImage(name) : nullptr);
        if (end == std::wstring_view::npos)
            return images;
        start = end + 1;
    }
}

} // namespace

PowerPoint::PowerPoint() : m_timer(*this)
{
    addHandler(EventId::Attached, this, Delegate::forEvent<&PowerPoint::onAttached>());
}

PowerPoint::~PowerPoint()
{
    m_timer.stop();
}

std::wstring_view PowerPoint::className() const
{
    return L"PowerPoint";
}

void PowerPoint::playStart()
{
    if (m_timer.active())
        return;
    m_timer.setTickCount(PowerPointTimer::kStartTick);
    m_timer.start();
}

void PowerPoint::playStop()
{
    m_timer.stop();
    invalidate(false);
}

void PowerPoint::onAttached(Control*, Event*)
{
    m_timer.setInterval(PowerPointTimer::kInterval);
    std::wstring_view names;
    m_timer.setImages(findTextAttr(AttrKeys::imagelist, names) ? lookUpImages(names) : std::vector<Image*>{});
    m_width = m_height = 0;
    for (const Image* image : m_timer.images())
        if (image && image->bitmap()) {
            m_width = image->width();
            m_height = image->height();
            break;
        }
    m_frameValid = false;
    if (m_width > 0 && m_height > 0)
        m_frame.ensure(m_width, m_height);
}

int PowerPoint::fadeWeight(int tick)
{
    const double ease = std::sin(tick * std::numbers::pi / PowerPointTimer::kFadeTicks - std::numbers::pi / 2) + 1;
    return int(ease * 128) & 0xFF;
}

PowerPoint::FrameKey PowerPoint::frameToShow() const
{
    const std::vector<Image*>& images = m_timer.images();
    if (images.empty())
        return {};
    const Image* current = images[m_timer.currentIndex()];
    if (!m_timer.active() || m_timer.tickCount() >= PowerPointTimer::kFadeTicks)
        return {nullptr, current, 0};
    const Image* previous = images[m_timer.previousIndex()];
    // A fade needs both images at the frame's size; anything else comes up
    // whole.
    const auto fits = [&](const Image* image) {
        return image && image->width() == m_width && image->height() == m_height;
    };
    if (previous == current || !fits(previous) || !fits(current))
        return {nullptr, current, 0};
    return {previous, current, fadeWeight(m_timer.tickCount())};
}

bool PowerPoint::renderFrame()
{
    const FrameKey key = frameToShow();
    if (!key.current || key.current->width() <= 0 || key.current->height() <= 0)
        return false;
    if (m_frameValid && key == m_rendered)
        return true;
    m_frameValid = false;
    const uint8_t* current = bitsOf(*key.current);
    const uint8_t* previous = key.previous ? bitsOf(*key.previous) : nullptr;
    if (!current || (key.previous && !previous))
        return false;
    if (!m_frame.ensure(key.current->width(), key.current->height()))
        return false;
    // The last blend may still read the surface.
    GdiFlush();
    uint8_t* out = reinterpret_cast<uint8_t*>(m_frame.pixels());
    const size_t bytes = size_t(m_frame.width()) * m_frame.height() * 4;
    if (!previous) {
        std::memcpy(out, current, bytes);
    } else {
        uint32_t previousShare[256];
        uint32_t currentShare[256];
        for (uint32_t value = 0; value < 256; ++value) {
            previousShare[value] = value * (256 - key.weight);
            currentShare[value] = value * key.weight;
        }
        for (size_t i = 0; i < bytes; ++i)
            out[i] = uint8_t((previousShare[previous[i]] + currentShare[current[i]]) >> 8);
    }
    m_rendered = key;
    m_frameValid = true;
    return true;
}

void PowerPoint::paint(HDC hdc, const RECT& rect, const RECT&)
{
    UiSystem::AlphaBlendFunction alphaBlend = UiSystem::alphaBlend();
    if (!alphaBlend || !renderFrame())
        return;
    alphaBlend(hdc, rect.left, rect.top, m_frame.width(), m_frame.height(), m_frame.dc(), 0, 0, m_frame.width(),
               m_frame.height(), BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

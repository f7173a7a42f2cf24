/*
 * Shows a list of named images one after another, fading from the previous to the current by timer
 * tick. Attaching resolves the names and hands the images to the timer. Painting asks
 * frameToShow() what is due, gets both pictures at one size from pixelsAtSize(), mixes them into
 * m_frame and alpha-blends that onto the target. The key of the last finished frame is kept, so
 * repainting an unchanged frame skips the mixing.
 */
#include "controls/PowerPoint.h"

#include "ui/AttrKeys.h"
#include "ui/EventId.h"
#include "markup/graphics/Image.h"
#include "markup/loader/ResourceRegistry.h"
#include "ui/DpiScale.h"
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
    // GetObject fills a whole DIBSECTION only for a DIB section; for another bitmap it returns a
    // smaller size, and there are no bits to read directly.
    if (!image.bitmap() || GetObjectW(image.bitmap(), sizeof section, &section) != sizeof section)
        return nullptr;
    const BITMAP& bitmap = section.dsBm;
    // Rows must be packed with no padding, because the callers read the pixels as one continuous
    // run.
    if (!bitmap.bmBits || bitmap.bmBitsPixel != 32
        || bitmap.bmWidth != image.width() || bitmap.bmHeight != image.height()
        || bitmap.bmWidthBytes != image.width() * 4)
        return nullptr;
    return static_cast<const uint8_t*>(bitmap.bmBits);
}

std::vector<std::wstring> splitNames(std::wstring_view names)
{
    std::vector<std::wstring> split;
    for (size_t start = 0;;) {
        const size_t end = names.find(L';', start);
        // For the last name `end` is npos, and substr cuts the oversized count to what is left.
        // Empty names are kept: "a;" gives "a" and "", and an empty list gives one empty name.
        split.emplace_back(names.substr(start, end - start));
        if (end == std::wstring_view::npos)
            return split;
        start = end + 1;
    }
}

Image* imageNamed(const std::wstring& name)
{
    ResourceRegistry* resources = ResourceRegistry::current();
    return resources ? resources->getImage(name) : nullptr;
}

} // namespace

PowerPoint::PowerPoint() : m_timer(*this)
{
    addHandler(EventId::Attached, this, Delegate::forEvent<&PowerPoint::onAttached>());
}

PowerPoint::~PowerPoint()
{
    // The timer was built with a reference to this control, so it is stopped before the members
    // go.
    m_timer.stop();
}

std::wstring_view PowerPoint::className() const
{
    return L"PowerPoint";
}

void PowerPoint::playStart()
{
    // A running show carries on from where it is instead of restarting.
    if (m_timer.active())
        return;
    m_timer.setTickCount(PowerPointTimer::kStartTick);
    m_timer.start();
}

void PowerPoint::playStop()
{
    m_timer.stop();
    // With the timer stopped, frameToShow() no longer fades, so this repaint brings up the current
    // image whole.
    invalidate(false);
}

void PowerPoint::onAttached(Control*, Event*)
{
    m_timer.setInterval(PowerPointTimer::kInterval);
    std::wstring_view names;
    m_names = findTextAttr(AttrKeys::imagelist, names) ? splitNames(names) : std::vector<std::wstring>{};
    std::vector<Image*> images;
    // Missing images are stored as null, not skipped: renderingAt() uses one index for both the
    // names and the timer's images.
    for (const std::wstring& name : m_names)
        images.push_back(imageNamed(name));
    m_timer.setImages(std::move(images));
    // Sized from the first picture's header: at another scale its own pixels
    // are never drawn.
    m_size = {};
    for (const Image* image : m_timer.images())
        if (image && image->width() > 0 && image->height() > 0) {
            m_size = image->logicalSize();
            break;
        }
    // Both caches are matched by image address, so old entries are dropped in case a new image has
    // the address of an old one.
    m_frameValid = false;
    for (Resampled& copy : m_resampled)
        copy.image = nullptr;
}

// Eases along a sine from 0 to 2, scaled to 256ths: tick 0 gives 0, a quarter of the fade 37 and
// the middle about 128. At kFadeTicks it would reach 256 and the mask would wrap it to 0, so
// frameToShow() calls this only for earlier ticks.
int PowerPoint::fadeWeight(int tick)
{
    const double ease = std::sin(tick * std::numbers::pi / PowerPointTimer::kFadeTicks - std::numbers::pi / 2) + 1;
    return int(ease * 128) & 0xFF;
}

const Image* PowerPoint::renderingAt(int index) const
{
    // A name that found no image at the start finds none later either.
    return m_timer.images()[index] ? imageNamed(m_names[index]) : nullptr;
}

PowerPoint::FrameKey PowerPoint::frameToShow() const
{
    // An empty list has no current index to look up.
    if (m_timer.images().empty())
        return {};
    const int dpi = DpiScale::drawing();
    const Image* current = renderingAt(m_timer.currentIndex());
    // A null `previous` in the key means no fade: the current image is shown alone.
    if (!m_timer.active() || m_timer.tickCount() >= PowerPointTimer::kFadeTicks)
        return {nullptr, current, 0, dpi};
    const Image* previous = renderingAt(m_timer.previousIndex());
    // A fade needs both images at the show's size; anything else comes up
    // whole.
    const auto fits = [&](const Image* image) {
        const SIZE logical = image ? image->logicalSize() : SIZE{};
        return image && logical.cx == m_size.cx && logical.cy == m_size.cy;
    };
    if (previous == current || !fits(previous) || !fits(current))
        return {nullptr, current, 0, dpi};
    return {previous, current, fadeWeight(m_timer.tickCount()), dpi};
}

// Gives the image's pixels at `size`, straight from its bitmap when it already fits, otherwise
// from one of two cached copies. `keep` is the other image of the fade, whose copy must survive
// this call.
const uint8_t* PowerPoint::pixelsAtSize(const Image& rendering, SIZE size, const Image* keep)
{
    if (rendering.width() == size.cx && rendering.height() == size.cy)
        return bitsOf(rendering);
    Resampled* copy = nullptr;
    for (Resampled& candidate : m_resampled)
        if (candidate.image == &rendering)
            copy = &candidate;
    // Takes the slot that does not hold `keep`. Fading from A in slot 0 to B puts B in slot 1; the
    // next fade, from B to C, finds slot 0 free of B and replaces A there.
    if (!copy)
        copy = keep && m_resampled[0].image == keep ? &m_resampled[1] : &m_resampled[0];
    OffscreenSurface& surface = copy->surface;
    if (copy->image == &rendering && surface.width() == size.cx && surface.height() == size.cy)
        return reinterpret_cast<const uint8_t*>(surface.pixels());
    // Cleared until the new copy is complete, so a failure cannot leave the slot matching an image
    // it does not hold.
    copy->image = nullptr;
    if (!surface.ensure(size.cx, size.cy))
        return nullptr;
    // GDI may batch its drawing; pending calls must finish before the memory is written directly,
    // and again below before it is read.
    GdiFlush();
    const size_t count = size_t(size.cx) * size.cy;
    std::memset(surface.pixels(), 0, count * 4);
    // Drawn over transparent black, the premultiplied pixels come out as they
    // are; a copying blit of an opaque picture may leave alpha unset.
    rendering.drawStretched(surface.dc(), RECT{0, 0, size.cx, size.cy});
    GdiFlush();
    // Sets the top byte of each pixel, its alpha, to fully opaque.
    if (!rendering.hasAlpha())
        for (size_t i = 0; i < count; ++i)
            surface.pixels()[i] |= 0xFF000000u;
    copy->image = &rendering;
    return reinterpret_cast<const uint8_t*>(surface.pixels());
}

bool PowerPoint::renderFrame()
{
    const FrameKey key = frameToShow();
    if (!key.current || key.current->width() <= 0 || key.current->height() <= 0)
        return false;
    if (m_frameValid && key == m_rendered)
        return true;
    // Stays false on each early return below, so a half-built frame is never taken for a finished
    // one.
    m_frameValid = false;
    // Both pictures are brought to the current one's drawn size, so the mixing can pair them byte
    // by byte.
    const SIZE size = key.current->drawnSize();
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    const uint8_t* current = pixelsAtSize(*key.current, size, key.previous);
    const uint8_t* previous = key.previous ? pixelsAtSize(*key.previous, size, key.current) : nullptr;
    if (!current || (key.previous && !previous))
        return false;
    if (!m_frame.ensure(size.cx, size.cy))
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
            // The two shares add up to 256. With weight 64, a previous byte of 200 and a current
            // one of 100 give (200 * 192 + 100 * 64) >> 8 = 175. The largest sum, 255 * 256,
            // shifts back to 255, so no byte overflows. Alpha is mixed like the colours, which is
            // right for premultiplied pixels.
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
    // Without the blend function or a complete frame nothing is drawn, and what lies beneath stays
    // visible.
    if (!alphaBlend || !renderFrame())
        return;
    // Source and target sizes are equal, so the frame is drawn unstretched from the rectangle's
    // top left corner. The constant alpha of 255 leaves the pixels' own alpha in charge.
    alphaBlend(hdc, rect.left, rect.top, m_frame.width(), m_frame.height(), m_frame.dc(), 0, 0, m_frame.width(),
               m_frame.height(), BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
}

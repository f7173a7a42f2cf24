#pragma once
// A slideshow of the skin images its "imagelist" attribute names (separated
// by ";"): each holds for about four and a half seconds and cross-fades into
// the next, drawn with per-pixel alpha at the control's top-left corner at
// its size in 96-DPI units, scaled to the window: from the rendering made for
// the painting scale, and where that rendering is not exactly at the scale,
// resampled to it once. Nothing moves until playStart.
//
// Fades need two images of one size; an image of another size comes up
// whole, and a name that finds no image shows nothing while it is up.

#include "ui/Control.h"
#include "markup/graphics/OffscreenSurface.h"
#include "controls/PowerPointTimer.h"

#include <string>
#include <vector>


class PowerPoint : public Control {
public:

    PowerPoint();
    ~PowerPoint() override;

    void paint(HDC hdc, const RECT& rect, const RECT& clip) override;
    std::wstring_view className() const override;

    // Resumes with the hold phase of the current image; does nothing while
    // playing.
    void playStart();
    // Keeps the current image up, whole.
    void playStop();

    const PowerPointTimer& slideTimer() const { return m_timer; }
    PowerPointTimer& slideTimer() { return m_timer; }

private:
    // The renderings one frame blends, picked for the painting DPI.
    struct FrameKey {
        const Image* previous = nullptr;
        const Image* current = nullptr;
        int weight = 0;
        int dpi = 0;
        bool operator==(const FrameKey&) const = default;
    };
    // A rendering resampled to the size it is drawn at.
    struct Resampled {
        const Image* image = nullptr;
        OffscreenSurface surface;
    };

    void onAttached(Control* sender, Event* event);
    // Renders the frame the show is at into the surface, at device pixels;
    // false when there is nothing to show.
    bool renderFrame();
    FrameKey frameToShow() const;
    // The rendering of the show's image `index` for the painting DPI.
    const Image* renderingAt(int index) const;
    // The pixels of `rendering` at `size`: its own, or a copy resampled to
    // it, kept while the show needs it (not the copy `keep` is in).
    const uint8_t* pixelsAtSize(const Image& rendering, SIZE size, const Image* keep);
    static int fadeWeight(int tick);

    PowerPointTimer m_timer;
    std::vector<std::wstring> m_names;
    Resampled m_resampled[2];
    OffscreenSurface m_frame;
    FrameKey m_rendered;
    bool m_frameValid = false;
    // Of the first image found, in 96-DPI units.
    SIZE m_size{};
};

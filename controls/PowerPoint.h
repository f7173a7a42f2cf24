#pragma once
// A slideshow of the skin images its "imagelist" attribute names (separated
// by ";"): each holds for about four and a half seconds and cross-fades into
// the next, drawn with per-pixel alpha at its own size at the control's
// top-left corner. Nothing moves until playStart.
//
// Fades need two images of one size; an image of another size comes up
// whole, and a name that finds no image shows nothing while it is up.

#include "ui/Control.h"
#include "markup/graphics/OffscreenSurface.h"
#include "controls/PowerPointTimer.h"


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
    struct FrameKey {
        const Image* previous = nullptr;
        const Image* current = nullptr;
        int weight = 0;
        bool operator==(const FrameKey&) const = default;
    };

    void onAttached(Control* sender, Event* event);
    // Renders the frame the show is at into the surface; false when there is
    // nothing to show.
    bool renderFrame();
    FrameKey frameToShow() const;
    static int fadeWeight(int tick);

    PowerPointTimer m_timer;
    OffscreenSurface m_frame;
    FrameKey m_rendered;
    bool m_frameValid = false;
    int m_width = 0;
    int m_height = 0;
};

#pragma once
// The window a control tree is attached to, as the tree sees it. The skinned
// window host implements it; the tree needs no more of a window than this.

#include <windows.h>

class Control;
class ControlIdMap;

class IControlWindow {
public:
    virtual ~IControlWindow() = default;

    virtual ControlIdMap& idMap() = 0;
    // `control` leaves the window: release capture, focus, remembered focus
    // and hover where it is or contains them.
    virtual void forget(Control& control) = 0;

    virtual RECT clientRect() const = 0;
    virtual POINT cursorClientPos() const = 0;
    // Adds `rect` (client coordinates) to the invalid area.
    virtual void invalidateRect(const RECT& rect) = 0;
    // Asks for the invalid area to be painted: at once when `now`, else once
    // the posted request comes round.
    virtual void requestFlush(bool now) = 0;
};

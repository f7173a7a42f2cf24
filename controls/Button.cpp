#include "controls/Button.h"

#include "ui/EventId.h"
#include "ui/IControlWindow.h"

Button::Button()
{
    setFlag(ControlFlag::RepaintOnMouse | ControlFlag::CaptureOnPress | ControlFlag::PressClearsFocus |
                ControlFlag::TabStop | ControlFlag::PushButton,
            true);
    addHandler(EventId::LButtonUp, this, Delegate::forEvent<&Button::onLButtonUp>());
}

std::wstring_view Button::className() const
{
    return L"Button";
}

void Button::onLButtonUp(Control*, Event* event)
{
    if (!hasFlag(ControlFlag::Captured))
        return;
    RECT area;
    if (windowRect(area)) {
        const POINT cursor = window()->cursorClientPos();
        // Raised from the dispatcher, after this mouse message is done, so a
        // Click handler may hide, disable or destroy the button freely.
        if (PtInRect(&area, cursor))
            postEvent(Event{EventId::Click, EventRouting::Direct});
    }
    event->result = 1;
}

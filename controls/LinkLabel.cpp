/*
 * Makes a label respond to the mouse: the constructor clears the transparency that Label's
 * constructor has just set, then hooks the cursor query and the left press. Both handlers set the
 * event's result to 1 even when there is no window or address to act on.
 */
#include "controls/LinkLabel.h"

#include "ui/AttrKeys.h"
#include "ui/EventId.h"
#include "ui/IControlWindow.h"
#include "runtime/WebAddress.h"

#include <string_view>

LinkLabel::LinkLabel()
{
    setFlag(ControlFlag::MouseTransparent, false);
    addHandler(EventId::QueryCursor, this, Delegate::forEvent<&LinkLabel::onQueryCursor>());
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&LinkLabel::onLButtonDown>());
}

void LinkLabel::onQueryCursor(Control*, Event* event)
{
    if (IControlWindow* host = window())
        host->setCursor(IDC_HAND);
    event->result = 1;
}

void LinkLabel::onLButtonDown(Control*, Event* event)
{
    event->result = 1;
    std::wstring_view address;
    // Opening the address is best effort: a failure is not reported.
    if (findTextAttr(AttrKeys::url, address))
        WebAddress::open(address);
}

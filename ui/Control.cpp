/*
 * Turns attributes into layout rectangles, routes events through handler lists and ties a control
 * to its window. attach makes a control live; measure must then run before arrange, which reads
 * the desired size that measure stored. An event first collects its delegates, along the parent
 * chain if it is routed, and then runs them, either at once or from a posted copy. Since a handler
 * may detach or destroy the control, code that goes on after raiseEvent first asks a ControlRef
 * taken beforehand.
 */
#include "ui/Control.h"

#include "ui/AttrKeys.h"
#include "ui/ControlIdMap.h"
#include "ui/ControlRef.h"
#include "ui/DelegateCollector.h"
#include "ui/DpiScale.h"
#include "ui/EnumWords.h"
#include "ui/EventId.h"
#include "ui/IControlWindow.h"
#include "ui/IScriptControlBinding.h"
#include "ui/IStylePainter.h"
#include "ui/LiveControls.h"
#include "ui/Panel.h"
#include "ui/UiSystem.h"

#include <algorithm>

namespace {

uint64_t nextSerial()
{
    // Serials start at 1, which leaves 0 for a ControlRef that refers to nothing.
    static uint64_t last = 0;
    return ++last;
}

// A posted event remembers which control it was meant for.
struct PostedEvent {
    Event event;
    ControlRef target;
};

void deliverPostedEvent(void*, uintptr_t, uintptr_t record)
{
    // Takes the record back from the message, so it is freed even when the target is gone.
    std::unique_ptr<PostedEvent> posted(reinterpret_cast<PostedEvent*>(record));
    Control* control = posted->target.get();
    if (!control)
        return;
    posted->event.result = 0;
    control->raiseEvent(posted->event);
}

// Marks an absent size attribute. A width or height written as -1 therefore counts as absent too.
constexpr int32_t kUnset = -1;

} // namespace

Control::Control() : m_serial(nextSerial()) {}

Control::~Control()
{
    // A dispatch under way may hold references to these delegates; clearing them makes it skip
    // them instead of calling on behalf of a destroyed control.
    for (auto& [id, delegates] : m_handlers)
        delegates.clear();
    if (hasFlag(ControlFlag::ScriptBound)) {
        if (IScriptControlBinding* binding = UiSystem::scriptBinding())
            binding->removeControl(this);
        setFlag(ControlFlag::ScriptBound, false);
    }
    m_handlers.clear();
    // Windows detach before destroying; should one not, leave no entry
    // behind that a later control at this address could be mistaken for.
    if (isLive())
        LiveControls::erase(*this);
}

void Control::paint(HDC hdc, const RECT& rect, const RECT&)
{
    std::wstring_view style;
    if (!findTextAttr(AttrKeys::style, style))
        return;
    if (IStylePainter* painter = UiSystem::stylePainter())
        painter->paintStyle(style, hdc, rect, *this);
}

Control* Control::hitTest(int x, int y)
{
    if (!hasFlag(ControlFlag::Visible) || hasFlag(ControlFlag::MouseTransparent))
        return nullptr;
    // The right and bottom edges are exclusive, so controls that touch do not both claim the
    // shared edge, and an empty rectangle is never hit.
    return x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom ? this : nullptr;
}

std::wstring_view Control::className() const
{
    return L"Control";
}

bool Control::coversOpaquely(const RECT&, const RECT&)
{
    return false;
}

SIZE Control::measureOverride(int, int)
{
    return {0, 0};
}

SIZE Control::arrangeOverride(int width, int height)
{
    return {width, height};
}

void Control::arranged() {}

int32_t Control::scaledAttr(AttrKey key) const
{
    // The absent mark is returned unscaled, so callers can compare with kUnset at any DPI.
    const int32_t value = intAttrOr(key, kUnset);
    return value == kUnset ? kUnset : scaled(value);
}

SIZE Control::measure(int availableWidth, int availableHeight)
{
    if (!isLive())
        return {0, 0};
    if (hasFlag(ControlFlag::Collapsed))
        return m_desiredSize = {0, 0};
    const RECT margin = scaled(rectAttrOr(AttrKeys::margin, {}));
    const int marginWidth = margin.left + margin.right;
    const int marginHeight = margin.top + margin.bottom;
    const int innerWidth = availableWidth - marginWidth;
    const int innerHeight = availableHeight - marginHeight;
    // With no room inside the margins measureOverride is not called, so a panel's children are not
    // measured in this pass.
    if (innerWidth <= 0 || innerHeight <= 0)
        return m_desiredSize = {0, 0};
    const int32_t width = scaledAttr(AttrKeys::width);
    const int32_t height = scaledAttr(AttrKeys::height);
    // At 96 DPI, an offer of 300 with margins of 10 on both sides measures the content with 280; a
    // content width of 120 gives a desired width of 140. With a width attribute of 100 the result
    // is 120, whatever the content returns.
    const SIZE content =
        measureOverride(width != kUnset ? width : innerWidth, height != kUnset ? height : innerHeight);
    m_desiredSize = {(width != kUnset ? width : content.cx) + marginWidth,
                     (height != kUnset ? height : content.cy) + marginHeight};
    return m_desiredSize;
}

void Control::arrange(int left, int top, int right, int bottom)
{
    // Cleared first, so that each early return below leaves an empty rectangle rather than the one
    // from the last layout; arranged is not called in those cases.
    m_rect = {};
    if (!isLive())
        return;
    const RECT margin = scaled(rectAttrOr(AttrKeys::margin, {}));
    const int slotWidth = (right - left) - (margin.left + margin.right);
    const int slotHeight = (bottom - top) - (margin.top + margin.bottom);
    if (slotWidth <= 0 || slotHeight <= 0)
        return;
    // The stored desired size includes the margins; they come off here because alignment works on
    // the bare control.
    const int desiredWidth = m_desiredSize.cx - (margin.left + margin.right);
    const int desiredHeight = m_desiredSize.cy - (margin.top + margin.bottom);

    const int32_t stretch = EnumWords::stretch.asInt();
    const int32_t center = EnumWords::center.asInt();
    const int32_t horizontal = intAttrOr(AttrKeys::horizontalAlign, stretch);
    const int32_t vertical = intAttrOr(AttrKeys::verticalAlign, stretch);
    // Stretch fills the slot but never shrinks below the desired size.
    int width = horizontal == stretch ? std::max(slotWidth, desiredWidth) : desiredWidth;
    int height = vertical == stretch ? std::max(slotHeight, desiredHeight) : desiredHeight;
    // A fixed size wins over both the stretched and the desired size, even when it is larger than
    // the slot.
    if (const int32_t fixed = scaledAttr(AttrKeys::width); fixed != kUnset)
        width = fixed;
    if (const int32_t fixed = scaledAttr(AttrKeys::height); fixed != kUnset)
        height = fixed;

    const SIZE size = arrangeOverride(width, height);
    if (size.cx <= 0 || size.cy <= 0)
        return;

    // Too large for its slot, a control starts at the slot's margin edge and
    // overflows right or down, whatever its alignment.
    const int x0 = left + margin.left;
    // The left edge that puts the control against the right margin. For a slot from 0 to 200 with
    // margins of 10 and a width of 100, x0 is 10 and xr is 90, so centring gives 50. A width of
    // 240 makes xr -50 and the centre -20, which the clamp below moves back to 10.
    const int xr = right - margin.right - size.cx;
    int x = x0;
    // Stretch is centred as well: it matters when a fixed width leaves part of the slot free, and
    // changes nothing when the slot is filled exactly.
    if (horizontal == center || horizontal == stretch)
        x = (x0 + xr) / 2;
    else if (horizontal == EnumWords::right.asInt())
        x = xr;
    x = std::max(x, x0);

    const int y0 = top + margin.top;
    const int yb = bottom - margin.bottom - size.cy;
    int y = y0;
    if (vertical == center || vertical == stretch)
        y = (y0 + yb) / 2;
    else if (vertical == EnumWords::bottom.asInt())
        y = yb;
    y = std::max(y, y0);

    m_rect = {x, y, x + size.cx, y + size.cy};
    arranged();
}

void Control::addHandler(int32_t eventId, void* object, DelegateFunction function)
{
    m_handlers[eventId].add(object, function);
}

void Control::removeHandler(int32_t eventId, const void* object, DelegateFunction function)
{
    const auto list = m_handlers.find(eventId);
    // The order of the tests matters: the delegate is removed first, and only then is the list
    // checked for being empty and its map entry dropped.
    if (list != m_handlers.end() && list->second.removeFirst(object, function) && list->second.empty())
        m_handlers.erase(list);
}

void Control::raiseEvent(Event& event)
{
    if (!isLive())
        return;
    // Collect first: handlers may change handler lists, or the tree.
    DelegateCollector collector;
    const bool preview = event.routing == EventRouting::Preview;
    const bool routed = preview || event.routing == EventRouting::Bubble;
    // Say this control has handlers A and B and its parent has C. Bubble collects and runs A, B,
    // C. Preview collects each list reversed, as B, A, C, and running that backwards gives C, A,
    // B. A direct event stops after this control.
    for (const Control* control = this; control; control = routed ? control->m_parent : nullptr)
        if (const auto list = control->m_handlers.find(event.id); list != control->m_handlers.end())
            list->second.collectInto(collector, preview);

    // Preview runs the collection backwards: root first, each control's
    // handlers in the order they were added. A handler may detach or destroy
    // the target; the rest of the route then leads nowhere.
    const ControlRef self(this);
    collector.invoke(this, event, preview, [self] { return self.isLive(); });
}

bool Control::postEvent(const Event& event)
{
    auto posted = std::make_unique<PostedEvent>(PostedEvent{event, ControlRef(this)});
    // The collector stops at a non-zero result, so a result left over from an earlier dispatch
    // would keep every handler from running.
    posted->event.result = 0;
    if (!UiSystem::post(this, &deliverPostedEvent, 0, reinterpret_cast<uintptr_t>(posted.get())))
        return false;
    // From here deliverPostedEvent owns the record. Releasing it only after a successful post lets
    // the unique_ptr free it when posting fails.
    posted.release();
    return true;
}

int Control::dpi() const
{
    return m_window ? m_window->dpi() : DpiScale::kBase;
}

int Control::scaled(int value) const
{
    return DpiScale::apply(value, dpi());
}

RECT Control::scaled(const RECT& value) const
{
    return DpiScale::apply(value, dpi());
}

void Control::press()
{
    postEvent(Event{EventId::Click, EventRouting::Direct});
}

void Control::setChecked(bool checked)
{
    // Setting the same state again ends here, so a handler that sets the value it was just told
    // about does not start an endless round of ValueChange.
    if (hasFlag(ControlFlag::Checked) == checked)
        return;
    // Set before the event, so that handlers already read the new state.
    setFlag(ControlFlag::Checked, checked);
    const ControlRef self(this);
    Event change{EventId::ValueChange, EventRouting::Direct};
    raiseEvent(change);
    if (self.isLive())
        invalidate(false);
}

POINT Control::originInWindow() const
{
    // The root's own offset does not count: its window rectangle starts at 0, 0.
    POINT origin{0, 0};
    // A control at 5, 5 in a panel at 20, 30 directly under the root gets 25, 35.
    for (const Control* control = this; control->m_parent; control = control->m_parent) {
        origin.x += control->m_rect.left;
        origin.y += control->m_rect.top;
    }
    return origin;
}

bool Control::isShownWithParents() const
{
    for (const Control* node = this; node; node = node->parent())
        if (!node->isShown())
            return false;
    return true;
}

bool Control::windowRect(RECT& rect) const
{
    if (!isLive())
        return false;
    const POINT origin = originInWindow();
    rect = {origin.x, origin.y, origin.x + (m_rect.right - m_rect.left), origin.y + (m_rect.bottom - m_rect.top)};
    return true;
}

bool Control::cursorPos(POINT& point) const
{
    if (!isLive())
        return false;
    const POINT cursor = m_window->cursorClientPos();
    const POINT origin = originInWindow();
    point = {cursor.x - origin.x, cursor.y - origin.y};
    return true;
}

void Control::invalidate(bool now)
{
    RECT area;
    if (!windowRect(area))
        return;
    const RECT client = m_window->clientRect();
    // A control with an empty rectangle, or one wholly outside the client area, requests no flush,
    // even when `now` is set.
    if (!IntersectRect(&area, &area, &client))
        return;
    m_window->invalidateRect(area);
    m_window->requestFlush(now);
}

void Control::attach(IControlWindow& window)
{
    m_window = &window;
    // The window pointer and the live entry must both be in place before Attached is raised:
    // raiseEvent checks the first, ControlRef the second.
    LiveControls::insert(*this);
    int32_t id;
    if (findIntAttr(AttrKeys::id, id))
        window.idMap().insert(id, *this);
    const ControlRef self(this);
    Event attached{EventId::Attached, EventRouting::Direct};
    raiseEvent(attached);
    if (!self.isLive())
        return;
    // Children follow their parent, so a child's Attached handler finds the parents above it live.
    if (hasFlag(ControlFlag::IsPanel))
        for (Control* child = static_cast<Panel*>(this)->firstChild(); child; child = child->m_next)
            child->attach(window);
}

void Control::detach()
{
    if (!isLive())
        return;
    // Children go first, the reverse of attach, while this control is still live and has its
    // window.
    if (hasFlag(ControlFlag::IsPanel))
        for (Control* child = static_cast<Panel*>(this)->firstChild(); child; child = child->m_next)
            child->detach();
    const ControlRef self(this);
    Event detached{EventId::Detached, EventRouting::Direct};
    raiseEvent(detached);
    // The handler may have detached or destroyed this control already; members must not be touched
    // before this check.
    if (!self.isLive())
        return;
    // Must come before the pointer is cleared, since the call goes through it.
    m_window->forget(*this);
    m_window = nullptr;
    LiveControls::erase(*this);
}

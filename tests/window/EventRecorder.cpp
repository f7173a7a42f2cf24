/*
 * Turns the events that reach watched controls into lines of text, in the order their handlers
 * run, so that a test can compare them with what it expects. Registering a watch hooks one handler
 * per event id to a control; each call appends a line to the shared list of entries. The queries
 * at the end read that list and never clear it, so earlier lines still count.
 */
#include "tests/window/EventRecorder.h"

#include "ui/EventId.h"
#include "tests/support/MessagePump.h"

#include <algorithm>
#include <map>

namespace {

std::string eventName(int32_t id)
{
    static const std::map<int32_t, std::string> names{
        {EventId::Attached, "Attached"},         {EventId::Detached, "Detached"},
        {EventId::GotFocus, "GotFocus"},         {EventId::LostFocus, "LostFocus"},
        {EventId::PrevKeyDown, "PrevKeyDown"},   {EventId::KeyDown, "KeyDown"},
        {EventId::PrevKeyPress, "PrevKeyPress"}, {EventId::KeyPress, "KeyPress"},
        {EventId::GotCapture, "GotCapture"},     {EventId::LostCapture, "LostCapture"},
        {EventId::PrevLButtonDown, "PrevLButtonDown"}, {EventId::LButtonDown, "LButtonDown"},
        {EventId::PrevLButtonUp, "PrevLButtonUp"}, {EventId::LButtonUp, "LButtonUp"},
        {EventId::LButtonDbClick, "LButtonDbClick"}, {EventId::MouseWheel, "MouseWheel"},
        {EventId::MouseMove, "MouseMove"},       {EventId::MouseEnter, "MouseEnter"},
        {EventId::MouseLeave, "MouseLeave"},     {EventId::QueryCursor, "QueryCursor"},
        {EventId::Click, "Click"},
    };
    const auto found = names.find(id);
    // An id missing from the table is written as its decimal number.
    return found != names.end() ? found->second : std::to_string(id);
}

const char* routingName(int32_t routing)
{
    return routing == EventRouting::Preview ? "preview" : routing == EventRouting::Bubble ? "bubble" : "direct";
}

bool isKeyEvent(int32_t id)
{
    // Relies on the key ids being numbered consecutively between these two.
    return id >= EventId::PrevKeyDown && id <= EventId::KeyPress;
}

} // namespace

EventRecorder::~EventRecorder() = default;

void EventRecorder::Watch::onEvent(Control*, Event* event)
{
    // A watch named "edit" that gets a bubbling KeyDown with wParam 65 records "edit KeyDown
    // bubble 65"; other than key events end after the routing.
    std::string entry = name;
    entry.append(" ").append(eventName(event->id)).append(" ").append(routingName(event->routing));
    if (isKeyEvent(event->id))
        entry.append(" ").append(std::to_string(event->wParam));
    recorder->entries.push_back(entry);
}

void EventRecorder::watch(Control& control, const std::string& name, std::initializer_list<int32_t> eventIds)
{
    // The control is handed this element's address, so later additions must not move it.
    Watch& watch = m_watches.emplace_back(Watch{this, name});
    for (const int32_t id : eventIds)
        control.addHandler(id, &watch, Delegate::forEvent<&Watch::onEvent>());
}

void EventRecorder::act(Control& control, int32_t eventId, std::function<void(Event&)> action)
{
    Action& added = m_actions.emplace_back(Action{std::move(action)});
    control.addHandler(eventId, &added, Delegate::forEvent<&Action::onEvent>());
}

bool EventRecorder::contains(const std::string& entry) const
{
    // Whole lines are compared, so a key event's entry must include its number.
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

bool EventRecorder::waitFor(const std::string& entry)
{
    return TestSupport::pumpUntil([&] { return contains(entry); });
}

std::vector<std::string> EventRecorder::collapsed(size_t from) const
{
    std::vector<std::string> result;
    // Only neighbours merge: A, A, B, A gives A, B, A. A start at or past the end gives an empty
    // result.
    for (size_t i = from; i < entries.size(); ++i)
        if (result.empty() || result.back() != entries[i])
            result.push_back(entries[i]);
    return result;
}

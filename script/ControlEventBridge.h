#pragma once
// The one delegate per control and event id that runs the script's handler
// list for that id and hands back whether a handler took the event. UI
// thread only.

#include <cstdint>

class Control;

class ControlEventBridge {
public:
    static void subscribe(Control& control, int32_t eventId);
    // Nothing when it is not subscribed.
    static void unsubscribe(Control& control, int32_t eventId);

private:
    static void deliver(void* control, uintptr_t sender, uintptr_t event);
};

#pragma once
// Carries worker notifications from the bus to a script window's message
// handler and the handler's answer back in the event. One subscription per
// window however often the script sets a handler, so that destruction can
// always take it out again. UI thread only.

#include <cstdint>

class WindowImpl;

class WindowMessageBridge {
public:
    static void subscribe(WindowImpl& window);
    static void unsubscribe(WindowImpl& window);

private:
    static void deliver(void* window, uintptr_t sender, uintptr_t event);
};

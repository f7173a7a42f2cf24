#pragma once
// Delegates subscribed under a message id, all called by one notify. The
// system uses one id, 1024: worker messages reach the script windows this
// way. UI thread only.

#include "ui/DelegateList.h"
#include "ui/Event.h"

#include <windows.h>

#include <cstdint>
#include <map>

class NotificationBus {
public:
    static constexpr int32_t kMessageId = WM_USER;

    ~NotificationBus();

    // Subscribing the same pair twice makes it run twice.
    void subscribe(void* object, DelegateFunction function);
    // Takes out the first match; a notify in progress skips it.
    void unsubscribe(const void* object, DelegateFunction function);
    // Calls the subscribers of `event.id` with a null sender: first to last,
    // or last to first when `event.routing` is 0; stops once one sets
    // `result`. Without subscribers the event is left as it was.
    void notify(Event& event);

private:
    std::map<int32_t, DelegateList> m_subscribers;
};

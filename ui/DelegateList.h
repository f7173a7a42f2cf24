#pragma once
// The delegates subscribed under one id, in insertion order: a control's
// handlers for one event, or the bus's subscribers for one message.

#include "ui/Delegate.h"

#include <vector>

class DelegateCollector;

class DelegateList {
public:
    void add(void* object, DelegateFunction function);
    // Makes the first match inert (a dispatch in progress skips it) and takes
    // it out. False when there was none.
    bool removeFirst(const void* object, DelegateFunction function);
    // Makes every delegate inert and empties the list.
    void clear();
    bool empty() const { return m_delegates.empty(); }

    void collectInto(DelegateCollector& collector, bool reversed) const;

private:
    std::vector<DelegateRef> m_delegates;
};

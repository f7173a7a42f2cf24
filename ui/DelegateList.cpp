/*
 * Keeps delegates in a vector and copies shared references into a collector, so a dispatch works
 * on its own set while this list changes.
 */
#include "ui/DelegateList.h"

#include "ui/DelegateCollector.h"

#include <algorithm>

void DelegateList::add(void* object, DelegateFunction function)
{
    m_delegates.push_back(Delegate::create(object, function));
}

bool DelegateList::removeFirst(const void* object, DelegateFunction function)
{
    const auto match = std::find_if(m_delegates.begin(), m_delegates.end(),
                                    [&](const DelegateRef& d) { return d->matches(object, function); });
    if (match == m_delegates.end())
        return false;
    (*match)->clear();
    // The clear must come first: erase invalidates the iterator, while a collector's own reference
    // can keep the delegate alive.
    m_delegates.erase(match);
    return true;
}

void DelegateList::clear()
{
    for (DelegateRef& delegate : m_delegates)
        delegate->clear();
    m_delegates.clear();
}

void DelegateList::collectInto(DelegateCollector& collector, bool reversed) const
{
    if (reversed)
        std::for_each(m_delegates.rbegin(), m_delegates.rend(), [&](const DelegateRef& d) { collector.add(d); });
    else
        std::for_each(m_delegates.begin(), m_delegates.end(), [&](const DelegateRef& d) { collector.add(d); });
}

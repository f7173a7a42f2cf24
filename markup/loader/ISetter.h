#pragma once
// An attribute setter: parses a markup value and stores the result in an
// object's attribute lists under its own key. Setters never fail: what does
// not parse is stored as 0.

#include "ui/AttrKey.h"

#include <string_view>

class Object;

namespace duiField {

class ISetter {
public:
    explicit ISetter(AttrKey key) : m_key(key) {}
    virtual ~ISetter() = default;

    virtual void set(Object& target, std::wstring_view value) const = 0;
    AttrKey key() const { return m_key; }

private:
    AttrKey m_key;
};

} // namespace duiField

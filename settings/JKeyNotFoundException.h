#pragma once
// Thrown when an object has no member of the asked key; never leaves the
// settings subsystem.

#include <string>

namespace System {

class JKeyNotFoundException {
public:
    explicit JKeyNotFoundException(std::wstring key) : m_key(std::move(key)) {}

    const std::wstring& key() const { return m_key; }

private:
    std::wstring m_key;
};

} // namespace System

#pragma once
// Thrown when a JSON value is used as a kind it is not; never leaves the
// settings subsystem.

#include <cstdint>

namespace System {

class JTypeException {
public:
    JTypeException(int32_t expected, int32_t actual) : m_expected(expected), m_actual(actual) {}

    int32_t expected() const { return m_expected; }
    int32_t actual() const { return m_actual; }

private:
    int32_t m_expected;
    int32_t m_actual;
};

} // namespace System

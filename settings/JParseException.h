#pragma once
// Thrown by the JSON parser; never leaves the settings subsystem.

#include <cstdint>

namespace System {

class JParseException {
public:
    explicit JParseException(uint32_t offset) : m_offset(offset) {}

    // Byte offset in the text at which parsing failed; 0 when a file could
    // not be read at all.
    uint32_t offset() const { return m_offset; }

private:
    uint32_t m_offset;
};

} // namespace System

#pragma once
// The packed archive layout, shared by the reader in the installer and the
// writer on the build host. All integers are unsigned 32-bit little-endian.
//
//   [entry data blocks] [directory records...] [0] [directory offset ^ mask]
//
// A record is: length, data offset, stored length, unpacked length, then the
// UTF-16LE name with its NUL, whose whole 32-bit words are XORed with the mask.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ArchiveFormat {

inline constexpr uint32_t kNameMask = 0x6B2D94E7u;
inline constexpr size_t kRecordHeaderSize = 16;
inline constexpr size_t kTrailerSize = 4;
inline constexpr size_t kMaxNameUnits = 1024;
inline constexpr size_t kLzmaPropsSize = 5;

inline uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void writeU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Masking is its own inverse: the writer and the reader call the same function.
inline void maskNameField(uint8_t* field, size_t units)
{
    for (size_t word = 0; word < units / 2; ++word)
        writeU32(field + word * 4, readU32(field + word * 4) ^ kNameMask);
}

} // namespace ArchiveFormat

#pragma once
// Raw LZMA1 decoding of one archive entry, straight into the caller's buffer.

#include <cstddef>
#include <cstdint>

class LzmaStream {
public:
    // `block` holds the 5 property bytes followed by the raw stream. True only
    // when exactly `outLength` bytes were produced without a decoder error.
    static bool decodeRaw(const uint8_t* block, size_t blockLength, uint8_t* out, size_t outLength);
};

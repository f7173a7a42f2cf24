#pragma once
// Raw LZMA1 decoding of one archive entry, into the caller's memory.

#include <cstddef>
#include <cstdint>
#include <functional>

class LzmaStream {
public:
    // Takes each decoded piece in order; false stops the decoding.
    using Sink = std::function<bool(const uint8_t* piece, size_t length)>;

    // `block` holds the 5 property bytes followed by the raw stream. True only
    // when exactly `outLength` bytes were produced without a decoder error.
    static bool decodeRaw(const uint8_t* block, size_t blockLength, uint8_t* out, size_t outLength);

    // Decodes `outLength` bytes through `window`, reused for every piece, so
    // an entry of any size needs only the window's memory and the pieces stay
    // in the processor's cache between decoding and their use. True only when
    // every byte was produced without a decoder error and the sink took it.
    static bool decodeRawInPieces(const uint8_t* block, size_t blockLength, size_t outLength, uint8_t* window,
                                  size_t windowLength, const Sink& sink);
};

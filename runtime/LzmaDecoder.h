#pragma once
// One raw LZMA1 decoder kept across entries: decoding the next entry with the
// same dictionary size reuses its dictionary instead of allocating (and
// faulting in) a new one, which is what a thread unpacking many entries
// after each other wants.

#include "runtime/LzmaStream.h"

#include <lzma.h>

#include <cstddef>
#include <cstdint>

class LzmaDecoder {
public:
    LzmaDecoder() = default;
    ~LzmaDecoder();
    LzmaDecoder(const LzmaDecoder&) = delete;
    LzmaDecoder& operator=(const LzmaDecoder&) = delete;

    // As LzmaStream::decodeRawInPieces.
    bool decodeInPieces(const uint8_t* block, size_t blockLength, size_t outLength, uint8_t* window,
                        size_t windowLength, const LzmaStream::Sink& sink);

private:
    lzma_stream m_stream = LZMA_STREAM_INIT;
};

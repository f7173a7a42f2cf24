/*
 * Offers one-shot decoding on top of a decoder that lives for a single call.
 */
#include "runtime/LzmaStream.h"

#include "runtime/LzmaDecoder.h"

bool LzmaStream::decodeRaw(const uint8_t* block, size_t blockLength, uint8_t* out, size_t outLength)
{
    // The output buffer serves as a window of full length, so the data arrives in one piece and
    // the sink has nothing to copy.
    return decodeRawInPieces(block, blockLength, outLength, out, outLength,
                             [](const uint8_t*, size_t) { return true; });
}

bool LzmaStream::decodeRawInPieces(const uint8_t* block, size_t blockLength, size_t outLength, uint8_t* window,
                                   size_t windowLength, const Sink& sink)
{
    LzmaDecoder decoder;
    return decoder.decodeInPieces(block, blockLength, outLength, window, windowLength, sink);
}

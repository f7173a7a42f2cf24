/*
 * Decodes a raw LZMA1 entry through a caller's window and hands each full window to a sink. The
 * liblzma stream stays in the object between calls, while the filter options live for one call.
 */
#include "runtime/LzmaDecoder.h"

#include "runtime/ArchiveFormat.h"

#include <algorithm>
#include <cstdlib>

namespace {

struct LzmaOptions {
    // lzma_properties_decode allocates the options, so the destructor frees them on every return
    // path.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    ~LzmaOptions() { std::free(filters[0].options); }
};

// Fills the window once; false at the end of the stream, when the input is
// used up or the data is damaged before the window is full.
bool fillWindow(lzma_stream& stream, uint8_t* window, size_t length)
{
    stream.next_out = window;
    stream.avail_out = length;
    while (stream.avail_out > 0) {
        // The whole input is already present, hence LZMA_FINISH. An end-of-stream status still
        // succeeds if it filled the window.
        if (lzma_code(&stream, LZMA_FINISH) != LZMA_OK)
            break;
    }
    return stream.avail_out == 0;
}

} // namespace

LzmaDecoder::~LzmaDecoder()
{
    lzma_end(&m_stream);
}

bool LzmaDecoder::decodeInPieces(const uint8_t* block, size_t blockLength, size_t outLength, uint8_t* window,
                                 size_t windowLength, const LzmaStream::Sink& sink)
{
    if (blockLength < ArchiveFormat::kLzmaPropsSize || (outLength > 0 && windowLength == 0))
        return false;
    LzmaOptions options;
    if (lzma_properties_decode(&options.filters[0], nullptr, block, ArchiveFormat::kLzmaPropsSize) != LZMA_OK)
        return false;
    if (lzma_raw_decoder(&m_stream, options.filters) != LZMA_OK)
        return false;
    m_stream.next_in = block + ArchiveFormat::kLzmaPropsSize;
    m_stream.avail_in = blockLength - ArchiveFormat::kLzmaPropsSize;
    for (size_t left = outLength; left > 0;) {
        // With 100 bytes to produce and a window of 40, the pieces are 40, 40 and 20.
        const size_t piece = std::min(left, windowLength);
        if (!fillWindow(m_stream, window, piece) || !sink(window, piece))
            return false;
        left -= piece;
    }
    return true;
}

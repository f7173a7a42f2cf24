#pragma once
// The reference side of the extraction benchmarks: one archive entry decoded
// with the plain liblzma calls into memory the caller gives.

#include <lzma.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace RawLzma {

// What liblzma allocates to decode the entry: its dictionary and the
// decoder's state, from the properties in front of the stream.
inline size_t decoderMemory(const uint8_t* block, size_t length)
{
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (length < 5 || lzma_properties_decode(&filters[0], nullptr, block, 5) != LZMA_OK)
        return 0;
    const uint64_t usage = lzma_raw_decoder_memusage(filters);
    std::free(filters[0].options);
    return usage == UINT64_MAX ? 0 : size_t(usage);
}

inline bool decode(const uint8_t* block, size_t length, uint8_t* out, size_t outLength)
{
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, block, 5) != LZMA_OK)
        return false;
    lzma_stream stream = LZMA_STREAM_INIT;
    bool ok = lzma_raw_decoder(&stream, filters) == LZMA_OK;
    stream.next_in = block + 5;
    stream.avail_in = length - 5;
    stream.next_out = out;
    stream.avail_out = outLength;
    while (ok && stream.avail_out > 0)
        ok = lzma_code(&stream, LZMA_FINISH) == LZMA_OK;
    lzma_end(&stream);
    std::free(filters[0].options);
    return stream.avail_out == 0;
}

} // namespace RawLzma

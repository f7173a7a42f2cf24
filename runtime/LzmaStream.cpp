#include "LzmaStream.h"

#include "ArchiveFormat.h"

#include <lzma.h>

#include <cstdlib>

namespace {

struct LzmaOptions {
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    ~LzmaOptions() { std::free(filters[0].options); }
};

struct LzmaCoder {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~LzmaCoder() { lzma_end(&stream); }
};

} // namespace

bool LzmaStream::decodeRaw(const uint8_t* block, size_t blockLength, uint8_t* out, size_t outLength)
{
    if (blockLength < ArchiveFormat::kLzmaPropsSize)
        return false;
    LzmaOptions options;
    if (lzma_properties_decode(&options.filters[0], nullptr, block, ArchiveFormat::kLzmaPropsSize) != LZMA_OK)
        return false;
    LzmaCoder coder;
    if (lzma_raw_decoder(&coder.stream, options.filters) != LZMA_OK)
        return false;
    coder.stream.next_in = block + ArchiveFormat::kLzmaPropsSize;
    coder.stream.avail_in = blockLength - ArchiveFormat::kLzmaPropsSize;
    coder.stream.next_out = out;
    coder.stream.avail_out = outLength;
    while (coder.stream.avail_out > 0) {
        const lzma_ret ret = lzma_code(&coder.stream, LZMA_FINISH);
        if (ret != LZMA_OK)
            break; // end of stream, input used up or damaged data
    }
    return coder.stream.avail_out == 0;
}

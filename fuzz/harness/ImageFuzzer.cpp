// Image entries: decoding as the image cache decodes them, and the
// premultiplied pixels the bitmap receives.
#include "markup/graphics/DecodedImage.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DecodedImage image = DecodedImage::decode(data, size);
    if (!image)
        return 0;
    if (image.width() <= 0 || image.height() <= 0)
        std::abort();
    std::vector<uint32_t> pixels(size_t(image.width()) * size_t(image.height()));
    image.premultiplyInto(pixels.data());
    return 0;
}

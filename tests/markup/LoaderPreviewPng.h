#pragma once
// A PNG file from B, G, R, A pixels, row after row from the top: stored
// (uncompressed) deflate blocks, which every viewer reads.

#include <cstdint>
#include <vector>

class LoaderPreviewPng {
public:
    static std::vector<uint8_t> encode(int width, int height, const uint32_t* bgraPixels);
};

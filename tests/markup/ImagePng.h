#pragma once
// PNG files made in the test from R, G, B, A pixels, row after row.

#include <cstdint>
#include <vector>

struct Rgba {
    uint8_t r, g, b, a;
};

class ImagePng {
public:
    static std::vector<uint8_t> encode(int width, int height, const std::vector<Rgba>& pixels);
    // The same file behind the byte that asks for the pixels to be kept.
    static std::vector<uint8_t> marked(const std::vector<uint8_t>& png);
};

/*
 * Copies a window's rectangle off the screen into one 0xRRGGBB number per pixel, then saves or
 * measures that copy. A shot comes from capture, since the constructor is private, and its pixels
 * stay unchanged afterwards. The measuring methods first clip the asked area to what exists, then
 * read through pixel. The stb code is compiled into this file as static functions without stdio,
 * so PNG data passes through memory and TestSupport does the file access.
 */
#include "tests/e2e/WindowShot.h"

#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include <set>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void createFoldersTo(const std::wstring& file)
{
    // The search starts at 3 to step over a drive root: "Z:\a\b.png" creates "Z:\a" and leaves the
    // last part for the file. A folder that exists already makes the call fail, which is harmless,
    // so results are ignored.
    for (size_t at = file.find_first_of(L"\\/", 3); at != std::wstring::npos; at = file.find_first_of(L"\\/", at + 1))
        CreateDirectoryW(file.substr(0, at).c_str(), nullptr);
}

// stb may hand over the PNG in several pieces, so each call appends.
void appendBytes(void* context, void* data, int size)
{
    auto& out = *static_cast<std::vector<uint8_t>*>(context);
    out.insert(out.end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// An area wholly outside gives right < left or bottom < top, which the callers' loops treat as
// empty. {-5, 0, 50, 20} on 40 by 30 becomes {0, 0, 40, 20}.
RECT clipped(RECT area, int width, int height)
{
    return {std::max(0L, area.left), std::max(0L, area.top), std::min(LONG(width), area.right),
            std::min(LONG(height), area.bottom)};
}

} // namespace

WindowShot::WindowShot(int width, int height, std::vector<uint32_t> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels))
{
}

std::optional<WindowShot> WindowShot::capture(HWND window)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect) || rect.right <= rect.left || rect.bottom <= rect.top)
        return std::nullopt;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // This is the whole screen's DC, so anything that covers the window is in the picture too.
    HDC screen = GetDC(nullptr);
    UniqueMemoryDc memory(CreateCompatibleDC(screen));
    BITMAPINFO info{};
    // The negative height puts the top row first, and 32-bit rows have no padding, so the bits can
    // be copied below as one run.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    UniqueGdiObject bitmap(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    bool copied = false;
    if (memory && bitmap) {
        // The bitmap must be selected out again before its handle is released, because GDI does
        // not delete a bitmap that a DC still holds.
        HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
        copied = BitBlt(memory.get(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != FALSE;
        SelectObject(memory.get(), previous);
    }
    ReleaseDC(nullptr, screen);
    if (!copied)
        return std::nullopt;
    // GDI may batch its drawing; the bits are read directly, so the copy has to be finished first.
    GdiFlush();
    const auto* bgra = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> pixels(bgra, bgra + size_t(width) * height);
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF; // BGRA in memory is 0x00RRGGBB as a number
    return WindowShot(width, height, std::move(pixels));
}

// Outside the shot the answer is 0, the same as for a black pixel.
uint32_t WindowShot::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[size_t(y) * m_width + x];
}

bool WindowShot::savePng(const std::wstring& path) const
{
    std::vector<uint8_t> rgb;
    rgb.reserve(m_pixels.size() * 3);
    for (uint32_t p : m_pixels) {
        rgb.push_back(uint8_t(p >> 16));
        rgb.push_back(uint8_t(p >> 8));
        rgb.push_back(uint8_t(p));
    }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(appendBytes, &png, m_width, m_height, 3, rgb.data(), m_width * 3))
        return false;
    createFoldersTo(path);
    return TestSupport::writeFileBytes(path, png.data(), png.size());
}

size_t WindowShot::distinctColours(RECT area) const
{
    const RECT r = clipped(area, m_width, m_height);
    std::set<uint32_t> colours;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            colours.insert(pixel(x, y));
    return colours.size();
}

namespace {

// Sums the three channels' distances: 0x102030 against 0x112233 gives 1 + 2 + 3 = 6.
int channelDifference(uint32_t a, uint32_t b)
{
    int total = 0;
    for (int shift = 0; shift < 24; shift += 8)
        total += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return total;
}

} // namespace

double WindowShot::differenceFrom(const WindowShot& other, RECT area) const
{
    const RECT r = clipped(area, std::min(m_width, other.m_width), std::min(m_height, other.m_height));
    double total = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            total += channelDifference(pixel(x, y), other.pixel(x, y));
    // Each side is clamped on its own, since two negative sides would multiply to a positive
    // count. With no shared pixels the result is 0, as for equal pictures.
    const double samples = 3.0 * std::max(0L, r.right - r.left) * std::max(0L, r.bottom - r.top);
    return samples > 0 ? total / samples : 0;
}

std::optional<double> WindowShot::differenceFrom(const std::wstring& png, RECT area) const
{
    const auto file = TestSupport::readFileBytes(png);
    if (!file)
        return std::nullopt;
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels fixes the step at four bytes per pixel whatever the file holds; alpha
    // is then ignored.
    stbi_uc* decoded = stbi_load_from_memory(file->data(), int(file->size()), &width, &height, &channels, 4);
    if (!decoded)
        return std::nullopt;
    const RECT r = clipped(area, std::min(width, m_width), std::min(height, m_height));
    double total = 0;
    size_t samples = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const stbi_uc* expected = decoded + (size_t(y) * width + x) * 4;
            total += channelDifference(uint32_t(expected[0]) << 16 | uint32_t(expected[1]) << 8 | expected[2], pixel(x, y));
            samples += 3;
        }
    stbi_image_free(decoded);
    // Unlike the overload for two shots, an empty overlap gives nothing rather than 0.
    if (samples == 0)
        return std::nullopt;
    return total / double(samples);
}

#pragma once
// The pixels of a window as the screen shows them: saved as PNG for a person
// to look at, and measured for tests (blankness, a picture it should show).

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class WindowShot {
public:
    // The window's rectangle read back from the screen.
    static std::optional<WindowShot> capture(HWND window);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // 0xRRGGBB at (x, y), relative to the window.
    uint32_t pixel(int x, int y) const;
    // Writes a PNG; the folders on the way are created.
    bool savePng(const std::wstring& path) const;
    // How many different colours `area` holds (1 for a blank area).
    size_t distinctColours(RECT area) const;
    // The mean difference per colour channel (0 to 255) between `area` and
    // the same area of the PNG file `png`, placed at the window's top-left
    // corner; nothing when the file cannot be read or is too small.
    std::optional<double> differenceFrom(const std::wstring& png, RECT area) const;
    // The same against another shot of the same window.
    double differenceFrom(const WindowShot& other, RECT area) const;

private:
    WindowShot(int width, int height, std::vector<uint32_t> pixels);

    int m_width = 0;
    int m_height = 0;
    std::vector<uint32_t> m_pixels; // 0xRRGGBB, row after row
};

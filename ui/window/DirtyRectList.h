#pragma once
// The invalid area of a layered window: at most 20 rectangles, kept small by
// dropping contained ones and merging neighbours that share two edges.

#include <windows.h>

#include <array>
#include <span>

class DirtyRectList {
public:
    static constexpr int kCapacity = 20;

    enum class AddResult { Covered, Merged, Appended, Full };

    // Full means nothing was stored: flush, then add again.
    AddResult add(const RECT& rect);
    void clear() { m_count = 0; }
    std::span<const RECT> rects() const { return {m_rects.data(), size_t(m_count)}; }
    bool empty() const { return m_count == 0; }

private:
    std::array<RECT, kCapacity> m_rects{};
    int m_count = 0;
};

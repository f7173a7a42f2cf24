#pragma once
// The named fonts of the fonts file ("Default", "Default.Bold", ...). Each
// record starts from the stock GUI font and sets face, pixel height (at 96
// DPI), weight and underline; the table owns one font handle per name and
// DPI, made for other DPIs when first asked for.

#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <string_view>

class FontTable {
public:
    // Replaces the table by the records of a fonts file (UTF-8, no
    // terminator). A malformed file leaves the table empty and names
    // `fileName`, line and column on the debugger output.
    void load(const uint8_t* bytes, size_t size, std::wstring_view fileName);
    void clear()
    {
        m_fonts.clear();
        m_scaled.clear();
    }

    // Null for a name the file does not define; there is no fallback.
    HFONT find(std::wstring_view name) const;
    // The font with its height scaled from 96 DPI to `dpi`.
    HFONT find(std::wstring_view name, int dpi);
    bool empty() const { return m_fonts.empty(); }

private:
    struct Entry {
        LOGFONTW description;
        UniqueGdiObject handle;
    };
    std::map<std::wstring, Entry, std::less<>> m_fonts;
    std::map<std::pair<std::wstring, int>, UniqueGdiObject> m_scaled;
};

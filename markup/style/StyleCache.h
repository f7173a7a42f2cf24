#pragma once
// The parsed style files, by file name (case-sensitive, exactly as the control
// gives it). A file is parsed at most once per run: the cache owns the style
// from its first successful load until clear(). A missing entry is not
// remembered, so the archive is asked again next time. UI thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>

class PackedArchive;
class Style;

class StyleCache {
public:
    StyleCache();
    ~StyleCache();
    StyleCache(const StyleCache&) = delete;
    StyleCache& operator=(const StyleCache&) = delete;

    // The style of entry `fileName` of `archive`; null when the entry is
    // missing or the markup tables do not exist (MarkupSystem not running).
    // A file that does not parse gives null too, and is remembered as such
    // (it is reported once, not at every paint).
    Style* get(std::wstring_view fileName, const PackedArchive& archive);
    // Destroys every cached style.
    void clear();
    bool contains(std::wstring_view fileName) const { return m_styles.find(fileName) != m_styles.end(); }

private:
    std::map<std::wstring, std::unique_ptr<Style>, std::less<>> m_styles;
};

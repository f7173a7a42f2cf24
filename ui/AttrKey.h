#pragma once
// The identity of an interned attribute name. Every name exists once for the
// life of the process, so keys compare by address and lookups on the hot paths
// (layout, paint, hit test) never compare text.

#include <cstdint>
#include <string_view>

class AttrKey {
public:
    AttrKey() = default;

    // The key of `name`, interning it on first use. UI thread (or static
    // initialisation).
    static AttrKey intern(std::wstring_view name);

    std::wstring_view name() const;
    explicit operator bool() const { return m_name != nullptr; }
    bool operator==(const AttrKey&) const = default;

    // The identity as a 32-bit integer: enumeration attributes store their
    // word this way (0 for no word).
    int32_t asInt() const { return int32_t(reinterpret_cast<intptr_t>(m_name)); }

private:
    explicit AttrKey(const std::wstring* name) : m_name(name) {}

    const std::wstring* m_name = nullptr;
};

static_assert(sizeof(void*) == 4, "enumeration values store word identities in 32 bits");

#pragma once
// The thirteen enumeration words. An enumerated attribute holds the identity
// of one of them (AttrKey::asInt) or 0; readers compare against these keys.

#include "ui/AttrKey.h"

#include <array>
#include <string_view>

class EnumWords {
public:
    static inline const AttrKey left = AttrKey::intern(L"left");
    static inline const AttrKey right = AttrKey::intern(L"right");
    static inline const AttrKey top = AttrKey::intern(L"top");
    static inline const AttrKey bottom = AttrKey::intern(L"bottom");
    static inline const AttrKey center = AttrKey::intern(L"center");
    static inline const AttrKey stretch = AttrKey::intern(L"stretch");
    static inline const AttrKey horizontal = AttrKey::intern(L"horizontal");
    static inline const AttrKey vertical = AttrKey::intern(L"vertical");
    static inline const AttrKey yes = AttrKey::intern(L"true");
    static inline const AttrKey no = AttrKey::intern(L"false");
    static inline const AttrKey automatic = AttrKey::intern(L"auto");
    static inline const AttrKey always = AttrKey::intern(L"always");
    static inline const AttrKey never = AttrKey::intern(L"never");

    // The words in table order.
    static const std::array<AttrKey, 13>& all();

    // The stored value of `text`: the identity of the word equal to it
    // (case-sensitive), or 0 when it is none of them.
    static int32_t valueOf(std::wstring_view text);
};

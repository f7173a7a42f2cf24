#pragma once
// Keys of the attributes that the UI core itself reads.

#include "AttrKey.h"

class AttrKeys {
public:
    static inline const AttrKey margin = AttrKey::intern(L"margin");
    static inline const AttrKey width = AttrKey::intern(L"width");
    static inline const AttrKey height = AttrKey::intern(L"height");
    static inline const AttrKey horizontalAlign = AttrKey::intern(L"horizontalAlign");
    static inline const AttrKey verticalAlign = AttrKey::intern(L"verticalAlign");
    static inline const AttrKey orientation = AttrKey::intern(L"orientation");
    static inline const AttrKey dock = AttrKey::intern(L"dock");
    static inline const AttrKey x = AttrKey::intern(L"x");
    static inline const AttrKey y = AttrKey::intern(L"y");
    static inline const AttrKey id = AttrKey::intern(L"id");
    static inline const AttrKey style = AttrKey::intern(L"style");
    static inline const AttrKey initSize = AttrKey::intern(L"initSize");
    static inline const AttrKey roundCorner = AttrKey::intern(L"roundCorner");
    static inline const AttrKey tooltip = AttrKey::intern(L"tooltip");
    // 1 on the button that Enter presses, and on the one that Escape presses.
    static inline const AttrKey isDefault = AttrKey::intern(L"default");
    static inline const AttrKey cancel = AttrKey::intern(L"cancel");
    // What a screen reader calls the control when its text or tooltip would
    // not say (an image button, a text box).
    static inline const AttrKey accName = AttrKey::intern(L"accName");
};

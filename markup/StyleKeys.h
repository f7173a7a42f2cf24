/*
 * Gives each attribute that the style code looks up one ready-made key, so that drawing passes
 * keys around instead of strings. The members are inline, so all the files that include the header
 * share the same objects and no source file has to define them. The literal passed to intern is
 * the attribute's name as far as lookups go: renaming a member is harmless, while changing its
 * literal makes the styles look for another attribute.
 */
#pragma once
// Keys of the attributes that the styles read, on themselves or on the
// control they paint.

#include "AttrKey.h"

class StyleKeys {
public:
    // Style_Background paints this one in every state of the control.
    static inline const AttrKey img = AttrKey::intern(L"img");
    static inline const AttrKey src = AttrKey::intern(L"src");
    static inline const AttrKey scaleGrid = AttrKey::intern(L"scaleGrid");
    // Drawn over a focused control, nine-grid by its own margins.
    static inline const AttrKey focusSkin = AttrKey::intern(L"focusSkin");
    static inline const AttrKey focusScaleGrid = AttrKey::intern(L"focusScaleGrid");
    // Disabled is tested first, then pressed, then hover, and upSkin is what remains. Style_Edit
    // has no pressed case and does not use downSkin.
    static inline const AttrKey upSkin = AttrKey::intern(L"upSkin");
    static inline const AttrKey overSkin = AttrKey::intern(L"overSkin");
    static inline const AttrKey downSkin = AttrKey::intern(L"downSkin");
    static inline const AttrKey disabledSkin = AttrKey::intern(L"disabledSkin");
    // Style_ToggleButton passes these four and the four above to checkStateKey.
    // Style_ToggleIconButton uses only the unchecked four and shows the checked state through
    // offIcon and offText.
    static inline const AttrKey checkedUpSkin = AttrKey::intern(L"checkedUpSkin");
    static inline const AttrKey checkedOverSkin = AttrKey::intern(L"checkedOverSkin");
    static inline const AttrKey checkedDownSkin = AttrKey::intern(L"checkedDownSkin");
    static inline const AttrKey checkedDisabledSkin = AttrKey::intern(L"checkedDisabledSkin");
    static inline const AttrKey upIcon = AttrKey::intern(L"upIcon");
    static inline const AttrKey overIcon = AttrKey::intern(L"overIcon");
    static inline const AttrKey downIcon = AttrKey::intern(L"downIcon");
    static inline const AttrKey disabledIcon = AttrKey::intern(L"disabledIcon");
    static inline const AttrKey checkedUpIcon = AttrKey::intern(L"checkedUpIcon");
    static inline const AttrKey checkedOverIcon = AttrKey::intern(L"checkedOverIcon");
    static inline const AttrKey checkedDownIcon = AttrKey::intern(L"checkedDownIcon");
    static inline const AttrKey checkedDisabledIcon = AttrKey::intern(L"checkedDisabledIcon");
    static inline const AttrKey textColor = AttrKey::intern(L"textColor");
    static inline const AttrKey downOffset = AttrKey::intern(L"downOffset");
    static inline const AttrKey iconGap = AttrKey::intern(L"iconGap");
    // Style_ComboBox draws this at the right edge and shortens the text by its width; without the
    // image the text keeps that room.
    static inline const AttrKey dropBtn = AttrKey::intern(L"dropBtn");
    static inline const AttrKey textPlacement = AttrKey::intern(L"textPlacement");
    static inline const AttrKey barSkin = AttrKey::intern(L"barSkin");
    static inline const AttrKey trackSkin = AttrKey::intern(L"trackSkin");
    // The thumb has keys for three states only, with no disabled one; its icons below follow the
    // same pattern.
    static inline const AttrKey thumbUpSkin = AttrKey::intern(L"thumbUpSkin");
    static inline const AttrKey thumbOverSkin = AttrKey::intern(L"thumbOverSkin");
    static inline const AttrKey thumbDownSkin = AttrKey::intern(L"thumbDownSkin");
    static inline const AttrKey thumbScaleGrid = AttrKey::intern(L"thumbScaleGrid");
    // Both arrows have the same four endings as the button skins. upArrowDownSkin and
    // downArrowUpSkin are different keys and easily swapped.
    static inline const AttrKey upArrowUpSkin = AttrKey::intern(L"upArrowUpSkin");
    static inline const AttrKey upArrowOverSkin = AttrKey::intern(L"upArrowOverSkin");
    static inline const AttrKey upArrowDownSkin = AttrKey::intern(L"upArrowDownSkin");
    static inline const AttrKey upArrowDisabledSkin = AttrKey::intern(L"upArrowDisabledSkin");
    static inline const AttrKey downArrowUpSkin = AttrKey::intern(L"downArrowUpSkin");
    static inline const AttrKey downArrowOverSkin = AttrKey::intern(L"downArrowOverSkin");
    static inline const AttrKey downArrowDownSkin = AttrKey::intern(L"downArrowDownSkin");
    static inline const AttrKey downArrowDisabledSkin = AttrKey::intern(L"downArrowDisabledSkin");
    static inline const AttrKey thumbUpIcon = AttrKey::intern(L"thumbUpIcon");
    static inline const AttrKey thumbOverIcon = AttrKey::intern(L"thumbOverIcon");
    static inline const AttrKey thumbDownIcon = AttrKey::intern(L"thumbDownIcon");

    // Read on the control.
    static inline const AttrKey text = AttrKey::intern(L"text");
    static inline const AttrKey font = AttrKey::intern(L"font");
    static inline const AttrKey icon = AttrKey::intern(L"icon");
    // Style_ToggleIconButton reads this and offText in place of icon and text while the control is
    // checked. It does not itself fall back to the unchecked pair when they are not set.
    static inline const AttrKey offIcon = AttrKey::intern(L"offIcon");
    static inline const AttrKey offText = AttrKey::intern(L"offText");
};

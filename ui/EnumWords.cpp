/*
 * Maps an attribute's text to the identity of its interned word by comparing it with each name in
 * turn; 0 means no match.
 */
#include "ui/EnumWords.h"

const std::array<AttrKey, 13>& EnumWords::all()
{
    static const std::array<AttrKey, 13> words = {left, right,      top,      bottom, center, stretch, horizontal,
                                                  vertical, yes, no, automatic, always, never};
    return words;
}

int32_t EnumWords::valueOf(std::wstring_view text)
{
    for (const AttrKey& word : all())
        if (word.name() == text)
            return word.asInt();
    return 0;
}

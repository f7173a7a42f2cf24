#pragma once
// "#rrggbb" as the integer 0x00RRGGBB. Position 0 is not checked; a
// character that is not a hexadecimal digit, or is missing, counts as 0.

#include "markup/loader/ISetter.h"

namespace duiField {

class ColorSetter : public ISetter {
public:
    using ISetter::ISetter;
    void set(Object& target, std::wstring_view value) const override;
};

} // namespace duiField

#pragma once
// The identity of the enumeration word equal to the value (case-sensitive),
// 0 for any other text.

#include "markup/loader/ISetter.h"

namespace duiField {

class EnumSetter : public ISetter {
public:
    using ISetter::ISetter;
    void set(Object& target, std::wstring_view value) const override;
};

} // namespace duiField

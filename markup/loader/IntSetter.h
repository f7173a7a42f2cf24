#pragma once
// One decimal integer as "%d" scans it: leading blanks and a sign allowed,
// reading stops at the first non-digit ("12px" is 12).

#include "markup/loader/ISetter.h"

namespace duiField {

class IntSetter : public ISetter {
public:
    using ISetter::ISetter;
    void set(Object& target, std::wstring_view value) const override;
};

} // namespace duiField

#pragma once
// The value text as written.

#include "markup/loader/ISetter.h"

namespace duiField {

class TextSetter : public ISetter {
public:
    using ISetter::ISetter;
    void set(Object& target, std::wstring_view value) const override;
};

} // namespace duiField

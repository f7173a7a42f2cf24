#pragma once
// Left, top, right, bottom as "%d,%d,%d,%d" scans them; what does not
// parse is 0.

#include "markup/loader/ISetter.h"

namespace duiField {

class RectSetter : public ISetter {
public:
    using ISetter::ISetter;
    void set(Object& target, std::wstring_view value) const override;
};

} // namespace duiField

#pragma once
// Compact JSON text of a JObject: no whitespace, numbers as 32-bit integers,
// every character outside printable ASCII as a lowercase \u escape.

#include "settings/JObject.h"

#include <string>

namespace System {

class JWriter {
public:
    static std::string write(const JObject& value);

private:
    JWriter();
    void writeValue(const JObject& value);
    void writeString(const std::wstring& text);
    void writeUnit(wchar_t unit);

    std::string m_out;
};

} // namespace System

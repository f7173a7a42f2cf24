#include "markup/loader/XmlEnvironment.h"

#include <windows.h>

std::wstring XmlEnvironment::toWide(std::string_view utf8)
{
    const int length = utf8.empty() ? 0 : MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring text(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), text.data(), length);
    return text;
}

void XmlEnvironment::debugOutput(const wchar_t* text)
{
    OutputDebugStringW(text);
}

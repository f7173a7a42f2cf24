/*
 * Forwards the conversion to the shared UTF-8 helper and messages to the debugger.
 */
#include "markup/loader/XmlEnvironment.h"

#include "runtime/Utf8.h"

#include <windows.h>

std::wstring XmlEnvironment::toWide(std::string_view utf8)
{
    // The leading :: selects the global function; without it this member would call itself.
    return ::toWide(utf8);
}

void XmlEnvironment::debugOutput(const wchar_t* text)
{
    OutputDebugStringW(text);
}

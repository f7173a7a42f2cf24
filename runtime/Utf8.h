#pragma once
// The one conversion between UTF-8 (scripts, logs) and the system's UTF-16.

#include <string>
#include <string_view>

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);

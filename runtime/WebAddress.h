#pragma once
// Web addresses that the programs open for the user, such as the licence.

#include <string_view>

namespace WebAddress {

// An http or https address without blanks, quotes or control characters:
// nothing in it could add switches to a browser's command line.
bool isValid(std::wstring_view address);

// Opens `address` in the user's browser. The desktop shell starts it, as
// the signed-in user and without this program's elevation; only where there
// is no desktop shell does the system open the address from here. Never
// through a program named by its bare name, which would be looked for in the
// current folder first. False for an invalid address or when nothing opened.
bool open(std::wstring_view address);

} // namespace WebAddress

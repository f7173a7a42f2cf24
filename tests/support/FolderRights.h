#pragma once
// The access rights of a file or folder as the system reports them.
//
// Wine keeps no access list of its own for files: it maps the one given at
// creation to the Unix mode bits and reports those back (the owner and
// SYSTEM, and Everyone for the "other" bits). What it can show is what other
// users get, which is what these checks look at; the exact entries only
// Windows can show.

#include <windows.h>

#include <optional>
#include <string>

namespace FolderRights {

// The DACL part ("D:...") as a security descriptor string, for messages.
std::optional<std::wstring> dacl(const std::wstring& path);

// Everything the DACL allows to Everyone, Users, Authenticated Users or the
// interactive users together; nothing when it cannot be read.
std::optional<ACCESS_MASK> othersAccess(const std::wstring& path);

// Rights that change a folder or what it holds.
constexpr ACCESS_MASK kChangingRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES
    | FILE_DELETE_CHILD | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

} // namespace FolderRights

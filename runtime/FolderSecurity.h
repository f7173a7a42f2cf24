#pragma once
// Folders created with their access rights set at creation, so that there is
// no moment at which another program of the user could open or fill them.
// The rights are security descriptor strings; "P" keeps the parent's rights
// out, and every entry is inherited by what the folder will hold.

#include <string>

namespace FolderSecurity {

// Administrators and SYSTEM only.
inline constexpr wchar_t kAdministratorsOnly[] = L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
// Administrators and SYSTEM full control, users read and execute.
inline constexpr wchar_t kInstallFolder[] = L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;FRFX;;;BU)";

// Creates `path` (its parent must exist) with the rights `sddl`. False when
// it exists already or cannot be created: a folder found there has rights
// that someone else chose.
bool createFolder(const std::wstring& path, const wchar_t* sddl);

} // namespace FolderSecurity

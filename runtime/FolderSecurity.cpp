/*
 * Creates a folder with the access rights of an SDDL string already in place.
 */
#include "runtime/FolderSecurity.h"

#include "runtime/UniqueHandle.h"

#include <sddl.h>

namespace FolderSecurity {

bool createFolder(const std::wstring& path, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    // Owns the descriptor that the conversion allocated; it must live until CreateDirectoryW has
    // read it.
    const UniqueLocalMemory owner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    return CreateDirectoryW(path.c_str(), &attributes) != FALSE;
}

} // namespace FolderSecurity

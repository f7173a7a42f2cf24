/*
 * Reads the access list of a file or folder and gives it either as text or as the rights it allows
 * to broad groups. Both functions go through readDescriptor, which keeps the system's allocation
 * alive while the list inside it is read. An empty optional means that reading failed, which
 * differs from a mask of 0.
 */
#include "tests/support/FolderRights.h"

#include "runtime/UniqueHandle.h"

#include <aclapi.h>
#include <sddl.h>

namespace {

// The dacl pointer points into the memory that owner frees, so it must not be used after the
// descriptor is gone. It is null when the object has no DACL.
struct Descriptor {
    UniqueLocalMemory owner;
    PACL dacl = nullptr;
};

std::optional<Descriptor> readDescriptor(const std::wstring& path)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL dacl = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return std::nullopt;
    return Descriptor{UniqueLocalMemory(descriptor), dacl};
}

bool isOthers(PSID sid)
{
    for (const WELL_KNOWN_SID_TYPE type : {WinWorldSid, WinBuiltinUsersSid, WinAuthenticatedUserSid, WinInteractiveSid}) {
        BYTE known[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof known;
        if (CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known))
            return true;
    }
    return false;
}

} // namespace

namespace FolderRights {

std::optional<std::wstring> dacl(const std::wstring& path)
{
    const auto descriptor = readDescriptor(path);
    if (!descriptor)
        return std::nullopt;
    wchar_t* text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor->owner.get(), SDDL_REVISION_1,
                                                              DACL_SECURITY_INFORMATION, &text, nullptr))
        return std::nullopt;
    // The system allocated the text, so it is owned here until the copy is made.
    const UniqueLocalMemory textOwner(text);
    return std::wstring(text);
}

std::optional<ACCESS_MASK> othersAccess(const std::wstring& path)
{
    const auto descriptor = readDescriptor(path);
    if (!descriptor)
        return std::nullopt;
    ACCESS_MASK granted = 0;
    // No DACL at all lets everyone do everything.
    if (!descriptor->dacl)
        return GENERIC_ALL;
    for (DWORD i = 0; i < descriptor->dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(descriptor->dacl, i, &entry))
            continue;
        const auto* header = static_cast<ACE_HEADER*>(entry);
        // Inherit-only entries apply to children, not to this object. Deny entries are passed over
        // too, so the result is what the allow entries grant, before any denial.
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE))
            continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        if (isOthers(&allowed->SidStart))
            granted |= allowed->Mask;
    }
    return granted;
}

} // namespace FolderRights

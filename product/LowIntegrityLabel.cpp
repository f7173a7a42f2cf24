/*
 * Builds the label from its text form and sets it on an open handle, which needs WRITE_OWNER
 * access for that.
 */
#include "LowIntegrityLabel.h"

#include "ProductHandles.h"

#include <aclapi.h>
#include <sddl.h>

bool applyLowIntegrityLabel(HANDLE object)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"S:(ML;;NW;;;LW)", SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    // Frees the descriptor on each return below. `sacl` points into it, so it has to live until
    // SetSecurityInfo() is done.
    UniqueLocalMemory owner(descriptor);
    PACL sacl = nullptr;
    BOOL present = FALSE, defaulted = FALSE;
    if (!GetSecurityDescriptorSacl(descriptor, &present, &sacl, &defaulted) || !present)
        return false;
    return SetSecurityInfo(object, SE_KERNEL_OBJECT, LABEL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, sacl) ==
           ERROR_SUCCESS;
}

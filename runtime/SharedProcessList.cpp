/*
 * Opens or creates a named memory block and the named mutex that guards it, copies the block under
 * that mutex and splits the copy into entries. open must succeed before the view and the mutex are
 * used, and it gives the mutex up before returning, so the reader locks again for its copy.
 * Splitting works on the private copy and needs no lock.
 */
#include "runtime/SharedProcessList.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstring>
#include <memory>

namespace {

constexpr wchar_t kMutexName[] = L"25655BC1-52ED-445B-9FC3-AFECA017EF8A";
constexpr wchar_t kMappingName[] = L"523F4295-A9B5-45DA-9939-1FE015289D66";
// The product writes the list concurrently; the installer never waits longer.
constexpr DWORD kLockTimeoutMs = 100;

struct LocalFreeDeleter {
    void operator()(void* p) const { LocalFree(p); }
};

// An abandoned mutex still hands over ownership, and the block is only read.
bool lockList(HANDLE mutex)
{
    const DWORD result = WaitForSingleObject(mutex, kLockTimeoutMs);
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

} // namespace

bool setLowIntegrityLabel(HANDLE object)
{
    PSECURITY_DESCRIPTOR converted = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"S:(ML;;NW;;;LW)", SDDL_REVISION_1, &converted, nullptr))
        return false;
    // The SACL fetched below points into this descriptor, which must therefore live until
    // SetSecurityInfo has returned.
    std::unique_ptr<void, LocalFreeDeleter> descriptor(converted);
    PACL sacl = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorSacl(descriptor.get(), &present, &sacl, &defaulted))
        return false;
    return SetSecurityInfo(object, SE_KERNEL_OBJECT, LABEL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, sacl) == ERROR_SUCCESS;
}

SharedProcessList::~SharedProcessList()
{
    if (m_view)
        UnmapViewOfFile(m_view);
}

bool SharedProcessList::open()
{
    if (m_view)
        return true;
    m_mutex.reset(CreateMutexW(nullptr, FALSE, kMutexName));
    if (!m_mutex)
        return false;
    setLowIntegrityLabel(m_mutex.get());
    // Held from before the block is created until it is zeroed, so that whoever takes the same
    // mutex never sees a half-prepared block.
    if (!lockList(m_mutex.get())) {
        m_mutex.reset();
        return false;
    }
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(kBytes), kMappingName);
    // Read at once, before another call can change the last error. An existing mapping also yields
    // a valid handle, and only this code tells it from a new one, whose contents may be cleared.
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    m_mapping.reset(mapping);
    if (!m_mapping) {
        ReleaseMutex(m_mutex.get());
        m_mutex.reset();
        return false;
    }
    if (created)
        setLowIntegrityLabel(m_mapping.get());
    // Exactly kBytes: a smaller mapping left by another writer fails here
    // instead of being read past its end.
    m_view = MapViewOfFile(m_mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, kBytes);
    // Each failure path undoes the steps before it, so m_view stays null and open can be tried
    // again.
    if (!m_view) {
        ReleaseMutex(m_mutex.get());
        m_mutex.reset();
        m_mapping.reset();
        return false;
    }
    if (created)
        std::memset(m_view, 0, kBytes);
    m_size = kBytes;
    ReleaseMutex(m_mutex.get());
    return true;
}

bool readRunningProcessList(wchar_t (&buffer)[SharedProcessList::kUnits])
{
    SharedProcessList list;
    // When either step fails the buffer keeps the caller's zeros, so the result is false.
    if (list.open() && lockList(list.mutex())) {
        std::memcpy(buffer, list.view(), SharedProcessList::kBytes);
        ReleaseMutex(list.mutex());
    }
    return !runningProcessText(buffer).empty();
}

std::wstring_view runningProcessText(const wchar_t (&buffer)[SharedProcessList::kUnits])
{
    return std::wstring_view(buffer, wcsnlen(buffer, SharedProcessList::kUnits));
}

std::vector<std::wstring> runningProcessEntries(std::wstring_view text)
{
    std::vector<std::wstring> entries;
    size_t start = 0;
    // For "a.exe;;b.exe;c" the finds stop at 5, 6 and 12: "a.exe" is added, the empty run at 6 is
    // skipped, "b.exe" is added, and "c" is dropped for want of a separator.
    for (size_t end = text.find(L';'); end != std::wstring_view::npos; end = text.find(L';', start)) {
        if (end > start)
            entries.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

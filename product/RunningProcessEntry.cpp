#include "product/RunningProcessEntry.h"

#include "runtime/SharedProcessList.h"

#include <cstring>
#include <cwchar>

namespace {

constexpr wchar_t kMutexName[] = L"25655BC1-52ED-445B-9FC3-AFECA017EF8A";
constexpr wchar_t kMappingName[] = L"523F4295-A9B5-45DA-9939-1FE015289D66";
constexpr DWORD kListBytes = SharedProcessList::kBytes;
constexpr size_t kListUnits = SharedProcessList::kUnits;
// The installer gives up on the lock after 100 ms; the product can afford
// to wait longer so that its entry is not lost to a busy reader.
constexpr DWORD kLockTimeoutMs = 2000;

class ListLock {
public:
    explicit ListLock(HANDLE mutex) : m_mutex(mutex)
    {
        const DWORD result = WaitForSingleObject(mutex, kLockTimeoutMs);
        m_owned = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
    }
    ~ListLock()
    {
        if (m_owned)
            ReleaseMutex(m_mutex);
    }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

    bool owned() const { return m_owned; }

private:
    HANDLE m_mutex;
    bool m_owned = false;
};

// The text ends at the first NUL; a block without one is all text.
size_t textLength(const wchar_t* list) { return wcsnlen(list, kListUnits); }

bool appendEntry(wchar_t* list, const std::wstring& name)
{
    const size_t length = textLength(list), added = name.size() + 1;
    if (added > kListUnits - length)
        return false;
    std::memcpy(list + length, name.data(), name.size() * sizeof(wchar_t));
    list[length + name.size()] = L';';
    if (length + added < kListUnits)
        list[length + added] = L'\0';
    return true;
}

// Finds `name` as a whole entry: it starts the text or follows a ";", and
// a ";" ends it. Returns the index of its first unit, or npos.
size_t findEntry(const wchar_t* list, size_t length, const std::wstring& name)
{
    for (size_t start = 0, end = 0; end < length; ++end) {
        if (list[end] != L';')
            continue;
        if (end - start == name.size() && std::wmemcmp(list + start, name.data(), name.size()) == 0)
            return start;
        start = end + 1;
    }
    return std::wstring::npos;
}

void removeEntry(wchar_t* list, const std::wstring& name)
{
    const size_t length = textLength(list), start = findEntry(list, length, name);
    if (start == std::wstring::npos)
        return;
    const size_t removed = name.size() + 1;
    std::wmemmove(list + start, list + start + removed, length - start - removed);
    std::wmemset(list + length - removed, L'\0', removed);
}

} // namespace

RunningProcessEntry::~RunningProcessEntry() { remove(); }

bool RunningProcessEntry::add(const std::wstring& path)
{
    if (m_listed || path.empty() || path.find(L';') != std::wstring::npos || !openMutex())
        return false;
    {
        // A new block is zeroed under the lock, so no writer sees it half made.
        ListLock lock(m_mutex.get());
        if (lock.owned() && mapList() && appendEntry(list(), path)) {
            m_path = path;
            m_listed = true;
            return true;
        }
    }
    closeList();
    return false;
}

void RunningProcessEntry::remove()
{
    if (!m_listed)
        return;
    {
        ListLock lock(m_mutex.get());
        if (lock.owned())
            removeEntry(list(), m_path);
    }
    m_listed = false;
    closeList();
}

bool RunningProcessEntry::openMutex()
{
    m_mutex.reset(CreateMutexW(nullptr, FALSE, kMutexName));
    if (!m_mutex)
        return false;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        setLowIntegrityLabel(m_mutex.get());
    return true;
}

// The list exists only while some process holds the mapping open, so the
// handles stay open for as long as the entry is listed.
bool RunningProcessEntry::mapList()
{
    m_mapping.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kListBytes, kMappingName));
    if (!m_mapping)
        return false;
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    if (created)
        setLowIntegrityLabel(m_mapping.get());
    m_view.reset(MapViewOfFile(m_mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, kListBytes));
    if (!m_view)
        return false;
    if (created)
        std::memset(m_view.get(), 0, kListBytes);
    return true;
}

wchar_t* RunningProcessEntry::list() const { return static_cast<wchar_t*>(m_view.get()); }

void RunningProcessEntry::closeList()
{
    m_view.reset();
    m_mapping.reset();
    m_mutex.reset();
}

/*
 * Keeps a raw copy of one registry value from construction to destruction and then puts it back,
 * so a test may schedule boot operations freely in between. The copy is bytes, not parsed strings,
 * so it returns exactly as it was. entries() and deletes() are static and read the registry anew
 * on each call, through the same readList() as the constructor.
 */
#include "tests/uninstall/PendingBootOperations.h"

#include "runtime/UniqueHandle.h"

#include <algorithm>

namespace {

const wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kValue[] = L"PendingFileRenameOperations";

// Asks for the size first and then for the data. The result is nullopt when the key or the value
// can't be read, which callers keep apart from a value of zero bytes.
std::optional<std::vector<unsigned char>> readList()
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    const UniqueRegKey key(opened);
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), kValue, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<unsigned char> data(size);
    if (RegQueryValueExW(key.get(), kValue, nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size);
    return data;
}

} // namespace

PendingBootOperations::PendingBootOperations() : m_saved(readList()) {}

PendingBootOperations::~PendingBootOperations()
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return;
    const UniqueRegKey key(opened);
    // Without a saved copy the value is deleted, not written empty, so a list that did not exist
    // before does not exist afterwards.
    if (m_saved)
        RegSetValueExW(key.get(), kValue, 0, REG_MULTI_SZ, m_saved->data(), DWORD(m_saved->size()));
    else
        RegDeleteValueW(key.get(), kValue);
}

std::vector<std::wstring> PendingBootOperations::entries()
{
    std::vector<std::wstring> strings;
    const auto data = readList();
    if (!data)
        return strings;
    const auto* text = reinterpret_cast<const wchar_t*>(data->data());
    const size_t count = data->size() / sizeof(wchar_t);
    // The list ends with an empty string after the last destination.
    for (size_t start = 0; start + 1 < count;) {
        const std::wstring piece(text + start, std::find(text + start, text + count, L'\0'));
        strings.push_back(piece);
        start += piece.size() + 1;
    }
    return strings;
}

bool PendingBootOperations::deletes(const std::wstring& path)
{
    const std::vector<std::wstring> list = entries();
    // Strings come in pairs, hence the step of two. The comparison ignores case, and a pair with a
    // destination is a rename, which does not count.
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
        if (lstrcmpiW(list[i].c_str(), (L"\\??\\" + path).c_str()) == 0 && list[i + 1].empty())
            return true;
    }
    return false;
}

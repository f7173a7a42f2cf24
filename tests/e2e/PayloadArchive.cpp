/*
 * Holds a packed archive in memory and compares its entries with the files of a folder, or writes
 * them out there. The constructor loads the bytes and opens the archive over them; the other
 * methods walk its entries and unpack them one at a time. Entry names use forward slashes, which
 * become backslashes before a name is appended to a folder.
 */
#include "tests/e2e/PayloadArchive.h"

#include "tests/support/TestSupport.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

std::wstring withBackslashes(std::wstring name)
{
    std::replace(name.begin(), name.end(), L'/', L'\\');
    return name;
}

} // namespace

PayloadArchive::PayloadArchive(const std::wstring& path)
{
    if (auto bytes = TestSupport::readFileBytes(path)) {
        // The archive is opened on a pointer into m_bytes, so the bytes must reach the member
        // first. It is declared before m_archive and so outlives it.
        m_bytes = std::move(*bytes);
        m_archive = PackedArchive::open(m_bytes.data(), m_bytes.size());
        m_ok = m_archive.intact() && !m_archive.entries().empty();
    }
}

std::vector<std::wstring> PayloadArchive::names() const
{
    std::vector<std::wstring> names;
    for (const auto& [name, entry] : m_archive.entries())
        names.push_back(withBackslashes(name));
    return names;
}

std::vector<std::wstring> PayloadArchive::mismatches(const std::wstring& folder) const
{
    std::vector<std::wstring> different;
    for (const auto& [name, entry] : m_archive.entries()) {
        size_t size = 0;
        const MallocBuffer expected(m_archive.extract(name, &size));
        const auto installed = TestSupport::readFileBytes(folder + withBackslashes(name));
        // For an empty file data() may be null, which memcmp must not get, so equal sizes of 0
        // settle it.
        const bool same = expected && installed && installed->size() == size &&
                          (size == 0 || std::memcmp(installed->data(), expected.get(), size) == 0);
        if (!same)
            different.push_back(withBackslashes(name));
    }
    return different;
}

bool PayloadArchive::extractTo(const std::wstring& folder) const
{
    bool written = true;
    for (const auto& [name, entry] : m_archive.entries()) {
        const std::wstring target = folder + withBackslashes(name);
        // Starting at index 3 skips "C:\": for "C:\a\b\f.txt" this creates "C:\a", then "C:\a\b".
        // Folders that exist already just make the call fail.
        for (size_t at = target.find(L'\\', 3); at != std::wstring::npos; at = target.find(L'\\', at + 1))
            CreateDirectoryW(target.substr(0, at).c_str(), nullptr);
        size_t size = 0;
        const MallocBuffer bytes(m_archive.extract(name, &size));
        // With `written` last, a failed entry does not keep the later ones from being written.
        written = bytes && TestSupport::writeFileBytes(target, bytes.get(), size) && written;
    }
    return written;
}

uint64_t PayloadArchive::unpackedBytes() const
{
    uint64_t total = 0;
    for (const auto& [name, entry] : m_archive.entries())
        total += entry.unpackedLength ? entry.unpackedLength : entry.storedLength;
    return total;
}

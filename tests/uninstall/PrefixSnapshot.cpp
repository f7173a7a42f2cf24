/*
 * Turns the state of some folders and registry keys into a sorted set of text lines and compares
 * two such sets. take() walks the folders with addFiles() and has regedit export each key to a
 * temporary file, which addRegistry() cuts into lines. File sizes and value data are part of the
 * text, so something modified shows in changesSince() as one line removed and one added.
 */
#include "tests/uninstall/PrefixSnapshot.h"

#include "tests/e2e/GuiProgram.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include <shlobj.h>

#include <optional>

namespace {

// FALSE keeps the lookup from creating the folder, which would itself be a change to the prefix.
std::wstring specialFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    return SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) ? path : L"";
}

// Lists what is below `folder` but not the folder itself, and goes down into subfolders. `folder`
// comes without a trailing backslash. One that can't be listed adds nothing.
void addFiles(std::set<std::wstring>& entries, const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!find)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entries.insert(L"folder " + path);
            addFiles(entries, path);
        } else {
            // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. The cast
            // comes before the shift because a 32-bit value can't be shifted by 32.
            const unsigned long long size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
            entries.insert(L"file " + path + L" (" + std::to_wstring(size) + L" bytes)");
        }
    } while (FindNextFileW(find.get(), &found));
}

// Wine keeps state of its own there that changes as programs run.
constexpr std::wstring_view kWineOwnKeys = L"[HKEY_CURRENT_USER\\Software\\Wine";

// The system's registry editor exports a key with everything below it; its
// 64-bit build sees both registry views (the 32-bit one under Wow6432Node).
std::optional<std::wstring> exportKey(const std::wstring& key)
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"prefix-snapshot.reg";
    const auto regedit = GuiProgram::start(std::wstring(windows) + L"\\regedit.exe", L"/E \"" + file + L"\" \"" + key + L"\"");
    if (!regedit || regedit->waitForExit(120000) != 0u)
        return std::nullopt;
    const auto bytes = TestSupport::readFileBytes(file);
    DeleteFileW(file.c_str());
    if (!bytes || bytes->size() < 2)
        return std::nullopt;
    // The export is UTF-16 with a byte order mark in front. Adding 1 skips the mark and
    // subtracting 1 takes it off the length, so a file of 10 bytes gives 4 characters.
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes->data()) + 1, bytes->size() / sizeof(wchar_t) - 1);
}

// One entry a key ("key [path]") and one a value ("value [path] name=data"),
// with the export's continued lines joined.
bool addRegistry(std::set<std::wstring>& entries, const std::wstring& key)
{
    const auto text = exportKey(key);
    if (!text)
        return false;
    std::wstring currentKey;
    std::wstring line;
    size_t start = 0;
    while (start < text->size()) {
        size_t end = text->find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text->size();
        std::wstring piece = text->substr(start, end - start);
        start = end + 2;
        // A line still held here is waiting for its continuation, whose indentation has to go:
        // "hex:01,\" followed by "  02" becomes "hex:01,02".
        if (!line.empty())
            piece.erase(0, piece.find_first_not_of(L' '));
        line += piece;
        if (!line.empty() && line.back() == L'\\') {
            line.pop_back();
            continue;
        }
        if (line.starts_with(L"[")) {
            // An empty currentKey drops the values that follow until the next key line. That skips
            // Wine's own settings, and also the export's heading, which comes before the first
            // key.
            currentKey = line.starts_with(kWineOwnKeys) ? L"" : line;
            if (!currentKey.empty())
                entries.insert(L"key " + line);
        } else if (!line.empty() && !currentKey.empty()) {
            entries.insert(L"value " + currentKey + L" " + line);
        }
        line.clear();
    }
    return true;
}

} // namespace

PrefixSnapshot PrefixSnapshot::take()
{
    PrefixSnapshot snapshot;
    for (const int csidl : {CSIDL_PROGRAM_FILES, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_DESKTOPDIRECTORY})
        addFiles(snapshot.m_entries, specialFolder(csidl));
    const std::wstring data = specialFolder(CSIDL_APPDATA) + L"\\Vidora";
    // The folder gets an entry of its own because addFiles() lists only contents, so an empty one
    // left behind would not show otherwise.
    if (GetFileAttributesW(data.c_str()) != INVALID_FILE_ATTRIBUTES) {
        snapshot.m_entries.insert(L"folder " + data);
        addFiles(snapshot.m_entries, data);
    }
    for (const wchar_t* key : {L"HKEY_CURRENT_USER\\Software", L"HKEY_LOCAL_MACHINE\\Software"}) {
        // A failed export becomes an entry, so it shows up as a change against a snapshot whose
        // export worked.
        if (!addRegistry(snapshot.m_entries, key))
            snapshot.m_entries.insert(std::wstring(L"export failed: ") + key);
    }
    return snapshot;
}

std::vector<std::wstring> PrefixSnapshot::changesSince(const PrefixSnapshot& earlier) const
{
    // Additions come first and then removals, each in the set's sorted order.
    std::vector<std::wstring> changes;
    for (const std::wstring& entry : m_entries) {
        if (!earlier.m_entries.contains(entry))
            changes.push_back(L"+ " + entry);
    }
    for (const std::wstring& entry : earlier.m_entries) {
        if (!m_entries.contains(entry))
            changes.push_back(L"- " + entry);
    }
    return changes;
}

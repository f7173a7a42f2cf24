/*
 * Reads and writes whole files, lists a folder tree as a map, converts UTF-8 and starts host
 * programs. filesBelow walks the tree through collectFiles, which calls itself for folders and
 * reads contents with readFileBytes, so two trees can be compared as plain maps.
 */
#include "tests/support/TestSupport.h"

#include "runtime/UniqueHandle.h"

namespace TestSupport {

std::optional<std::vector<uint8_t>> readFileBytes(const std::wstring& path)
{
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> bytes(GetFileSize(file.get(), nullptr));
    DWORD got = 0;
    // An empty file skips the read and gives an empty vector, which differs from the nullopt of a
    // failed or short read.
    if (!bytes.empty() && !(ReadFile(file.get(), bytes.data(), DWORD(bytes.size()), &got, nullptr) && got == bytes.size()))
        return std::nullopt;
    return bytes;
}

bool writeFileBytes(const std::wstring& path, const void* data, size_t size)
{
    // CREATE_ALWAYS replaces what an existing file held.
    UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), data, DWORD(size), &written, nullptr) && written == size;
}

namespace {

void collectFiles(const std::wstring& folder, const std::wstring& prefix, std::map<std::wstring, std::string>& files)
{
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW((folder + prefix + L"*").c_str(), &entry));
    if (!find)
        return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        // Tested before the folder attribute, because a junction carries both and would otherwise
        // be entered, leading out of the tree or round in circles.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            files[prefix + name] = "(link)";
        } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            files[prefix + name + L"\\"] = "";
            collectFiles(folder, prefix + name + L"\\", files);
        } else {
            const auto bytes = readFileBytes(folder + prefix + name);
            files[prefix + name] = std::string(entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? "(read-only) " : "")
                + (bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>");
        }
    } while (FindNextFileW(find.get(), &entry));
}

} // namespace

std::map<std::wstring, std::string> filesBelow(const std::wstring& folder)
{
    std::map<std::wstring, std::string> files;
    collectFiles(folder, L"", files);
    return files;
}

std::wstring utf8ToWide(const std::string& text)
{
    // The length is passed explicitly, so no terminator is counted and embedded nulls survive.
    // Empty input gives 0 and an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
    return out;
}

bool startHostProgram(const wchar_t* program, std::wstring commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, so it gets this function's own copy.
    if (!CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return false;
    // Wine fills none of `started` for a Unix program: what the fields hold is
    // whatever was on its stack, and closing them would close handles of this
    // process that happen to have those numbers.
    return true;
}

} // namespace TestSupport

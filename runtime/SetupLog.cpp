#include "runtime/SetupLog.h"

#include "runtime/CriticalSection.h"
#include "runtime/UniqueHandle.h"
#include "runtime/Utf8.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

CriticalSection& lock()
{
    static CriticalSection section;
    return section;
}

UniqueHandle s_file;
// Read without the lock, so that writing costs nothing when no log is open
// (the worker writes a line per file).
std::atomic<bool> s_isOpen{false};
std::wstring s_path;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Every write lands at the end, whoever else appends.
HANDLE openForAppending(const std::wstring& path, DWORD disposition)
{
    return CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

std::wstring longPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH], longer[MAX_PATH];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return path;
    const DWORD longLength = GetLongPathNameW(full, longer, MAX_PATH);
    return longLength > 0 && longLength < MAX_PATH ? std::wstring(longer, longLength) : std::wstring(full, length);
}

// The path the system reached the open file by, without "\\?\".
std::wstring finalPath(HANDLE file)
{
    wchar_t path[MAX_PATH + 8];
    const DWORD length = GetFinalPathNameByHandleW(file, path, MAX_PATH + 8, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0 || length >= MAX_PATH + 8)
        return {};
    std::wstring_view final(path, length);
    if (final.substr(0, 4) == L"\\\\?\\")
        final.remove_prefix(4);
    return std::wstring(final);
}

bool samePath(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// A plain file that no other name reaches: no link, no folder, one name,
// and reached by `path` itself. (A system without reparse points for
// symbolic links shows them by the path they lead to.)
bool isPlainFile(HANDLE file, const std::wstring& path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileInformationByHandle(file, &info) && info.nNumberOfLinks == 1 &&
           !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
           samePath(finalPath(file), longPath(path));
}

UniqueHandle openExisting(const std::wstring& path)
{
    UniqueHandle file(openForAppending(path, OPEN_EXISTING));
    if (file && !isPlainFile(file.get(), path))
        file.reset();
    return file;
}

// The earlier log becomes "<path>.1", renamed through the handle that was
// checked, so that nothing put there meanwhile moves instead. Anything else
// at the name stays where it is until the fresh log replaces the name.
void keepPrevious(const std::wstring& path)
{
    const UniqueHandle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file || !isPlainFile(file.get(), path))
        return;
    const std::wstring previous = path + L".1";
    std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + previous.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = DWORD(previous.size() * sizeof(wchar_t));
    std::copy(previous.begin(), previous.end(), rename->FileName);
    SetFileInformationByHandle(file.get(), FileRenameInfo, rename, DWORD(buffer.size()));
}

std::wstring freshName(const std::wstring& path)
{
    static LONG counter = 0;
    wchar_t suffix[64];
    swprintf(suffix, 64, L".%lu-%lu-%ld.new", GetCurrentProcessId(), GetTickCount(), InterlockedIncrement(&counter));
    return path + suffix;
}

// A new file under a name nobody used, renamed over whatever is at `path`
// once the earlier log moved aside. Where the rename fails, the lines go to
// the fresh name, which the log's first line then shows.
UniqueHandle createFresh(std::wstring& path)
{
    const std::wstring fresh = freshName(path);
    UniqueHandle file(openForAppending(fresh, CREATE_NEW));
    if (!file)
        return file;
    keepPrevious(path);
    if (!MoveFileExW(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        path = fresh;
    // Marks the text as UTF-8 for editors that would guess otherwise.
    DWORD written = 0;
    WriteFile(file.get(), "\xEF\xBB\xBF", 3, &written, nullptr);
    return file;
}

std::string timestamp()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[32];
    snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u ", now.wYear, now.wMonth, now.wDay, now.wHour,
             now.wMinute, now.wSecond, now.wMilliseconds);
    return text;
}

// One step is one line: line breaks inside the text become " / ".
std::string oneLine(std::string_view text)
{
    std::string line;
    bool inBreak = false;
    for (const char c : text) {
        const bool isBreak = c == '\r' || c == '\n';
        if (isBreak && !inBreak)
            line += " / ";
        else if (!isBreak)
            line += c;
        inBreak = isBreak;
    }
    return line;
}

} // namespace

bool SetupLog::open(const std::wstring& path, Start start)
{
    const CriticalSectionLock held(lock());
    s_isOpen = false;
    s_file.reset();
    s_path.clear();
    std::wstring actual = path;
    UniqueHandle file = start == Start::Append ? openExisting(actual) : UniqueHandle();
    if (!file)
        file = createFresh(actual);
    if (!file)
        return false;
    s_file = std::move(file);
    s_path = actual;
    s_isOpen = true;
    return true;
}

void SetupLog::close()
{
    const CriticalSectionLock held(lock());
    s_isOpen = false;
    s_file.reset();
    s_path.clear();
}

bool SetupLog::isOpen()
{
    return s_isOpen;
}

std::wstring SetupLog::path()
{
    const CriticalSectionLock held(lock());
    return s_path;
}

void SetupLog::write(std::wstring_view text)
{
    if (s_isOpen)
        writeUtf8(toUtf8(text));
}

void SetupLog::writeUtf8(std::string_view text)
{
    if (!s_isOpen)
        return;
    const std::string line = timestamp() + oneLine(text) + "\r\n";
    const CriticalSectionLock held(lock());
    if (!s_file)
        return;
    DWORD written = 0;
    WriteFile(s_file.get(), line.data(), DWORD(line.size()), &written, nullptr);
}

void SetupLog::writeError(std::wstring_view what, DWORD error)
{
    write(std::wstring(what) + L": error " + describeError(error));
}

std::wstring SetupLog::describeError(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const UniqueLocalMemory owner(text);
    std::wstring message(text ? text : L"", length);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return std::to_wstring(error) + L" (" + (message.empty() ? L"no text" : message) + L")";
}

// A program that another program of the user puts where an elevated program
// might start it by mistake, such as "C:\Program.exe", or that stands in for
// the user's browser. Started, it leaves "<its own path>.ran" beside itself,
// holding its command line, a line feed and the id of the process that
// started it (UTF-16), and ends.

#include <windows.h>

#include <tlhelp32.h>

#include <string>

namespace {

DWORD parentProcessId()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId())
            parent = entry.th32ParentProcessID;
    }
    CloseHandle(snapshot);
    return parent;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t path[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return 1;
    lstrcpyW(path + length, L".ran");
    const HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (marker == INVALID_HANDLE_VALUE)
        return 1;
    const std::wstring record = std::wstring(GetCommandLineW()) + L"\n" + std::to_wstring(parentProcessId());
    DWORD written = 0;
    WriteFile(marker, record.data(), DWORD(record.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(marker);
    return 0;
}

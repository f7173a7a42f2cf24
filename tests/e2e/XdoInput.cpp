#include "tests/e2e/XdoInput.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr DWORD kXdoTimeoutMs = 20000;

std::string utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr, nullptr);
    return result;
}

// A fresh name in the host's /tmp, as the Unix side and this side spell it.
struct MarkerPath {
    std::string unix;
    std::wstring windows;
};

MarkerPath freshMarker(const char* kind)
{
    static std::atomic<unsigned> counter{0};
    const std::string name =
        "/tmp/vidora-xdo-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + "." + kind;
    std::wstring windows = L"Z:" + TestSupport::utf8ToWide(name);
    for (wchar_t& c : windows)
        if (c == L'/')
            c = L'\\';
    return {name, windows};
}

std::string point(POINT screen)
{
    return std::to_string(screen.x) + " " + std::to_string(screen.y);
}

} // namespace

bool XdoInput::run(const std::string& arguments)
{
    const MarkerPath done = freshMarker("done");
    // The shell reports xdotool's status through a file renamed into place
    // whole, so that a half-written file is never read.
    const std::string script =
        "xdotool " + arguments + "; echo $? > '" + done.unix + ".tmp' && mv '" + done.unix + ".tmp' '" + done.unix + "'";
    if (!TestSupport::startHostProgram(L"Z:\\bin\\sh", L"/bin/sh -c \"" + TestSupport::utf8ToWide(script) + L"\""))
        return false;
    std::optional<std::vector<uint8_t>> status;
    TestSupport::pumpUntil([&] { return (status = TestSupport::readFileBytes(done.windows)).has_value(); }, kXdoTimeoutMs);
    DeleteFileW(done.windows.c_str());
    return status && !status->empty() && (*status)[0] == '0';
}

// No --sync: it waits for a pointer movement, which never comes when the
// pointer is there already. The X server handles the requests in order.
bool XdoInput::moveTo(POINT screen)
{
    return run("mousemove " + point(screen));
}

bool XdoInput::click(POINT screen)
{
    return run("mousemove " + point(screen) + " click 1");
}

namespace {

bool typeAsUnicodeKeys(const std::wstring& text)
{
    std::vector<INPUT> inputs;
    for (wchar_t c : text)
        for (DWORD up : {DWORD(0), DWORD(KEYEVENTF_KEYUP)}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = c;
            input.ki.dwFlags = KEYEVENTF_UNICODE | up;
            inputs.push_back(input);
        }
    return SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

} // namespace

bool XdoInput::type(const std::wstring& text)
{
    if (std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0x80; }))
        return typeAsUnicodeKeys(text);
    // Through a file, so that no character of the text meets the shell.
    const MarkerPath file = freshMarker("txt");
    const std::string bytes = utf8(text);
    if (!TestSupport::writeFileBytes(file.windows, bytes.data(), bytes.size()))
        return false;
    const bool typed = run("type --delay 40 --file '" + file.unix + "'");
    DeleteFileW(file.windows.c_str());
    return typed;
}

bool XdoInput::key(const std::string& keys)
{
    return run("key --clearmodifiers " + keys);
}

// Start-up, found from outside: the time from starting a program to the
// first completed paint of its window, that is, until a visible window of
// the process shows painted pixels on the screen (at least three colours,
// where an unpainted one shows the plain background). The real setup
// against a bare Win32 window, and the setup carrying the large payload
// against the real one; the three programs alternate. The setup against the
// bare window is measured again with the screen at 192 DPI, where the setup
// lays out at twice the size and picks its largest skin rendering, and the
// bare window, DPI-aware too, makes its window twice the size.

#include "bench/BenchSupport.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kPaintTimeoutMs = 60000;
constexpr int kSampleStep = 3;

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK collectWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) &&
        !(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TRANSPARENT))
        search->found.push_back(window);
    return TRUE;
}

// The visible windows of the process that take input (not a click-through
// shadow), in no particular order.
std::vector<HWND> windowsOf(DWORD processId)
{
    WindowSearch search{processId, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// True when the window's rectangle on the screen holds three colours or more.
bool showsPaint(HWND window)
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return false;
    const int width = std::min<int>(r.right, GetSystemMetrics(SM_CXSCREEN)) - std::max<int>(r.left, 0);
    const int height = std::min<int>(r.bottom, GetSystemMetrics(SM_CYSCREEN)) - std::max<int>(r.top, 0);
    if (width <= 0 || height <= 0)
        return false;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool painted = false;
    if (memory && bitmap) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, screen, std::max<int>(r.left, 0), std::max<int>(r.top, 0), SRCCOPY);
        SelectObject(memory, old);
        std::set<uint32_t> colours;
        const auto* pixels = static_cast<const uint32_t*>(bits);
        for (int y = 0; y < height && colours.size() < 3; y += kSampleStep) {
            for (int x = 0; x < width && colours.size() < 3; x += kSampleStep)
                colours.insert(pixels[size_t(y) * width + x] & 0xFFFFFF);
        }
        painted = colours.size() >= 3;
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return painted;
}

// Starts the program, waits for its first painted window, then ends it;
// the time to that paint, or a negative time when none came.
double timeToFirstPaint(const std::wstring& program)
{
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const double start = BenchSupport::nowMs();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return -1;
    const UniqueHandle process(info.hProcess);
    const UniqueHandle thread(info.hThread);
    double elapsed = -1;
    while (BenchSupport::nowMs() - start < kPaintTimeoutMs && WaitForSingleObject(process.get(), 1) == WAIT_TIMEOUT) {
        const std::vector<HWND> windows = windowsOf(info.dwProcessId);
        if (std::any_of(windows.begin(), windows.end(), showsPaint)) {
            elapsed = BenchSupport::nowMs() - start;
            break;
        }
    }
    TerminateProcess(process.get(), 0);
    WaitForSingleObject(process.get(), INFINITE);
    return elapsed;
}

// The DPI that programs started from now on see, through the prefix's
// "LogPixels".
bool setScreenDpi(int dpi)
{
    const DWORD value = DWORD(dpi);
    return RegSetKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", REG_DWORD, &value,
                           sizeof(value)) == ERROR_SUCCESS;
}

// The time to first paint of each program, the programs taking turns.
std::vector<BenchSupport::Spread> timeInTurns(const std::vector<std::wstring>& programs, bool& allOk)
{
    std::vector<std::function<double()>> sides;
    for (const std::wstring& program : programs) {
        sides.push_back([&allOk, program] {
            const double ms = timeToFirstPaint(program);
            allOk &= ms >= 0;
            return ms;
        });
    }
    return BenchSupport::rotate(BenchSupport::kMinRounds, sides);
}

} // namespace

int main()
{
    const std::wstring helpers = BenchSupport::withBackslashes(HELPERS_DIR) + L"\\";
    const std::wstring programs[] = {helpers + L"bare_window.exe", BenchSupport::withBackslashes(SETUP_EXE),
                                     helpers + L"VidoraSetupLarge.exe"};
    if (!setScreenDpi(96)) {
        std::fprintf(stderr, "startup_bench: cannot set the screen's DPI\n");
        return 1;
    }
    bool allOk = true;
    const std::vector<BenchSupport::Spread> t = timeInTurns({programs[0], programs[1], programs[2]}, allOk);
    const bool at192 = setScreenDpi(192);
    const std::vector<BenchSupport::Spread> t192 = at192 ? timeInTurns({programs[0], programs[1]}, allOk)
                                                         : std::vector<BenchSupport::Spread>{};
    if (!setScreenDpi(96) || !at192) {
        std::fprintf(stderr, "startup_bench: cannot set the screen's DPI\n");
        return 1;
    }
    if (!allOk) {
        std::fprintf(stderr, "startup_bench: a program showed no painted window\n");
        return 1;
    }
    // Time ratios (lower is better).
    BenchSupport::printRatio("startup_vs_bare_window", t[1].median / t[0].median, "ms", t[1], "setup", t[0], "bare_window");
    BenchSupport::printRatio("startup_vs_bare_window_192dpi", t192[1].median / t192[0].median, "ms", t192[1],
                             "setup", t192[0], "bare_window");
    BenchSupport::printRatio("startup_large_vs_small_payload", t[2].median / t[1].median, "ms", t[2], "setup_200MB", t[1],
                             "setup_5MB");
    return 0;
}

// VidoraUI.exe lists its own path in the shared running-process list while
// its window is open and takes out exactly that entry when it goes.

#include "tests/product/ProductInstall.h"

#include "tests/product/ChildProcess.h"
#include "tests/support/MessagePump.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr wchar_t kMutexName[] = L"25655BC1-52ED-445B-9FC3-AFECA017EF8A";
constexpr wchar_t kMappingName[] = L"523F4295-A9B5-45DA-9939-1FE015289D66";
// Holds 2048 UTF-16 units, including the terminating null.
constexpr DWORD kListBytes = 4096;
constexpr DWORD kTimeoutMs = 20000;

// The test's own view of the list, read and written under its mutex as the
// product and the installer do.
class SharedList {
public:
    // Makes the list before the program runs. The mapping is backed by the page file and starts
    // zeroed, which reads as an empty text.
    bool create()
    {
        return attach(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kListBytes, kMappingName));
    }
    // Fails when no process has the list open, so success shows that the program created it.
    bool openExisting() { return attach(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, kMappingName)); }

    std::wstring text() const
    {
        Lock lock(m_mutex.get());
        const auto* units = static_cast<const wchar_t*>(m_view.get());
        // The bounded length keeps the read inside the view even if no terminator is there.
        return std::wstring(units, wcsnlen(units, kListBytes / sizeof(wchar_t)));
    }
    void setText(const std::wstring& text)
    {
        Lock lock(m_mutex.get());
        // Clearing first removes the tail of a longer earlier text and supplies the terminator, so
        // the new text must stay below 2048 units.
        ZeroMemory(m_view.get(), kListBytes);
        CopyMemory(m_view.get(), text.c_str(), text.size() * sizeof(wchar_t));
    }

private:
    struct Lock {
        // An abandoned mutex still passes to the waiter, so only a timeout is reported as a
        // failure.
        explicit Lock(HANDLE mutex) : mutex(mutex) { EXPECT_NE(WaitForSingleObject(mutex, kTimeoutMs), WAIT_TIMEOUT); }
        ~Lock() { ReleaseMutex(mutex); }
        HANDLE mutex;
    };

    // Takes ownership of the mapping handle, which may be null; the view then stays empty and the
    // result is false.
    bool attach(HANDLE mapping)
    {
        m_mapping.reset(mapping);
        m_mutex.reset(CreateMutexW(nullptr, FALSE, kMutexName));
        if (m_mapping)
            m_view.reset(MapViewOfFile(m_mapping.get(), FILE_MAP_ALL_ACCESS, 0, 0, kListBytes));
        return m_mutex && m_view;
    }

    UniqueHandle m_mapping;
    UniqueHandle m_mutex;
    UniqueMappedView m_view;
};

struct WindowSearch {
    DWORD processId;
    HWND found = nullptr;
};

// EnumWindows callback: TRUE moves on to the next top-level window, FALSE stops at the first
// visible one of the wanted process.
BOOL CALLBACK matchProcessWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

HWND findVisibleWindowOf(DWORD processId)
{
    WindowSearch search{processId};
    EnumWindows(matchProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring windowTitle(HWND window)
{
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    return title;
}

class VidoraUITest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_install.ok()); }

    // Starts the installed program and waits for its window.
    void start()
    {
        ASSERT_TRUE(m_program.start(exePath()));
        // Each poll also stores its result, so m_window is set once the wait succeeds.
        const auto windowShown = [&] { return (m_window = findVisibleWindowOf(m_program.id())) != nullptr; };
        ASSERT_TRUE(TestSupport::pumpUntil(windowShown, kTimeoutMs));
        EXPECT_EQ(windowTitle(m_window), L"Vidora");
    }

    void closeWindow()
    {
        // Posting returns at once; the exit code below then shows that the program closed by
        // itself and was not terminated.
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        ASSERT_EQ(m_program.waitForExit(kTimeoutMs), 0u);
    }

    std::wstring exePath() const { return m_install.path(L"VidoraUI.exe"); }
    std::wstring entry() const { return exePath() + L";"; }

    // Declared before m_program and so destroyed after it: the program has to be ended before its
    // file can be deleted.
    ProductInstall m_install{{L"VidoraUI.exe"}};
    ChildProcess m_program;
    HWND m_window = nullptr;
};

TEST_F(VidoraUITest, CreatesTheListAndOnCloseTakesOutOnlyItsEntry)
{
    start();
    SharedList list;
    // This handle also keeps the mapping alive after the program exits, so the list can still be
    // read at the end.
    ASSERT_TRUE(list.openExisting());
    EXPECT_EQ(list.text(), entry());

    // Neighbours on both sides show that removal closes the gap without touching either of them.
    list.setText(L"C:\\Tools\\Before.exe;" + entry() + L"C:\\Tools\\After.exe;");
    closeWindow();
    EXPECT_EQ(list.text(), L"C:\\Tools\\Before.exe;C:\\Tools\\After.exe;");
}

TEST_F(VidoraUITest, AppendsToAnExistingListAndLeavesItWhenTheSessionEnds)
{
    SharedList list;
    ASSERT_TRUE(list.create());
    // An entry that merely ends with the program's path is someone else's.
    const std::wstring others = L"D:\\Old" + exePath() + L";C:\\Tools\\Other.exe;";
    list.setText(others);
    start();
    EXPECT_EQ(list.text(), others + entry());

    // SendMessageW returns only after the window has handled the message, so the list can be
    // checked without waiting.
    SendMessageW(m_window, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(list.text(), others);

    // The entry is already gone by now; closing must not take out the similar one in its place.
    closeWindow();
    EXPECT_EQ(list.text(), others);
}

} // namespace

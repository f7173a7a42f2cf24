/*
 * Finds a visible dialog of another process and reads or answers it with window messages. waitFor
 * and shown both search the top-level windows by process id and wrap the first match, and the
 * other methods work on that handle. The handle is not owned, so it stays useful only while the
 * dialog exists.
 */
#include "tests/support/ForeignDialog.h"

namespace {

constexpr DWORD kPollMs = 20;
constexpr UINT kAnswerTimeoutMs = 5000;

bool hasClass(HWND window, const wchar_t* name)
{
    wchar_t buffer[64];
    return GetClassNameW(window, buffer, 64) && lstrcmpiW(buffer, name) == 0;
}

struct DialogSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK checkTopLevel(HWND window, LPARAM param)
{
    auto& search = *reinterpret_cast<DialogSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search.processId || !IsWindowVisible(window) || !hasClass(window, L"#32770"))
        return TRUE;
    // FALSE ends the enumeration, so the first match in window order wins.
    search.found = window;
    return FALSE;
}

HWND visibleDialogOf(DWORD processId)
{
    DialogSearch search{processId, nullptr};
    EnumWindows(checkTopLevel, LPARAM(&search));
    return search.found;
}

// WM_GETTEXT is marshalled across processes; a hung window gives "".
std::wstring windowText(HWND window)
{
    DWORD_PTR length = 0;
    if (!window || !SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &length))
        return {};
    // WM_GETTEXT counts the terminator in the buffer size but not in its result: for "Hello" the
    // buffer is 6 and copied is 5.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), LPARAM(text.data()), SMTO_ABORTIFHUNG, kAnswerTimeoutMs, &copied))
        return {};
    text.resize(copied);
    return text;
}

} // namespace

std::optional<ForeignDialog> ForeignDialog::waitFor(HANDLE process, DWORD timeoutMs)
{
    const DWORD processId = GetProcessId(process);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The search comes before the wait, so a timeout of 0 still looks once. Waiting on the process
    // is also the 20 ms pause between searches, and it ends the loop as soon as the process exits.
    do {
        if (HWND window = visibleDialogOf(processId))
            return ForeignDialog(window);
    } while (WaitForSingleObject(process, kPollMs) == WAIT_TIMEOUT && GetTickCount64() < deadline);
    return std::nullopt;
}

std::optional<ForeignDialog> ForeignDialog::shown(HANDLE process)
{
    if (HWND window = visibleDialogOf(GetProcessId(process)))
        return ForeignDialog(window);
    return std::nullopt;
}

bool ForeignDialog::hasOwner() const
{
    return GetWindow(m_window, GW_OWNER) != nullptr;
}

std::wstring ForeignDialog::caption() const
{
    return windowText(m_window);
}

std::wstring ForeignDialog::text() const
{
    return windowText(GetDlgItem(m_window, 0xFFFF));
}

std::vector<ForeignDialog::Button> ForeignDialog::buttons() const
{
    std::vector<Button> found;
    for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsWindowVisible(child) && hasClass(child, L"Button"))
            found.push_back({GetDlgCtrlID(child), windowText(child)});
    }
    return found;
}

bool ForeignDialog::press(int id) const
{
    HWND button = GetDlgItem(m_window, id);
    // Posting returns at once, so true means that the click was queued, not that the dialog has
    // closed. A missing button gives false.
    return button && PostMessageW(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
}

/*
 * Records and answers the message boxes of one thread through a CBT hook. When a box is activated,
 * answer() reads its caption, text, buttons and icon, stores them, and posts the click that will
 * close it. The static callback reaches the object through s_active, which is why only one hook
 * can be in use at a time.
 */
#include "tests/support/MessageBoxHook.h"

#include <algorithm>
#include <utility>

namespace {

MessageBoxHook* s_active = nullptr;

std::wstring className(HWND window)
{
    wchar_t name[64];
    const int length = GetClassNameW(window, name, 64);
    return std::wstring(name, size_t(std::max(length, 0)));
}

std::wstring windowText(HWND window)
{
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

// The static control that holds a message box's text.
constexpr int kTextId = 0xFFFF;

struct Parts {
    std::vector<HWND> buttons; // visible push buttons, in window order
    HICON icon = nullptr;
};

BOOL CALLBACK collectPart(HWND child, LPARAM context)
{
    Parts& parts = *reinterpret_cast<Parts*>(context);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (!(style & WS_VISIBLE))
        return TRUE;
    const std::wstring kind = className(child);
    if (lstrcmpiW(kind.c_str(), L"Button") == 0)
        parts.buttons.push_back(child);
    else if (lstrcmpiW(kind.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON)
        parts.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    return TRUE;
}

UINT buttonType(std::vector<int> ids)
{
    UINT help = 0;
    // Help can join any button set, so it is taken out before the table lookup and added back as a
    // flag.
    if (auto it = std::find(ids.begin(), ids.end(), IDHELP); it != ids.end()) {
        ids.erase(it);
        help = MB_HELP;
    }
    // The table lists its ids in ascending order. A box with Yes, No and Cancel gives 6, 7, 2,
    // which sorts to 2, 6, 7 and matches MB_YESNOCANCEL.
    std::sort(ids.begin(), ids.end());
    static const std::pair<std::vector<int>, UINT> kTypes[] = {
        {{IDOK}, MB_OK},
        {{IDOK, IDCANCEL}, MB_OKCANCEL},
        {{IDABORT, IDRETRY, IDIGNORE}, MB_ABORTRETRYIGNORE},
        {{IDCANCEL, IDYES, IDNO}, MB_YESNOCANCEL},
        {{IDYES, IDNO}, MB_YESNO},
        {{IDCANCEL, IDRETRY}, MB_RETRYCANCEL},
        {{IDCANCEL, IDTRYAGAIN, IDCONTINUE}, MB_CANCELTRYCONTINUE},
    };
    for (const auto& [set, type] : kTypes) {
        if (set == ids)
            return type | help;
    }
    return help;
}

// The system icons are shared, so the box holds the very handles LoadIcon gives.
UINT iconType(HICON icon)
{
    static const std::pair<const wchar_t*, UINT> kIcons[] = {
        {IDI_HAND, MB_ICONHAND},
        {IDI_QUESTION, MB_ICONQUESTION},
        {IDI_EXCLAMATION, MB_ICONEXCLAMATION},
        {IDI_ASTERISK, MB_ICONASTERISK},
    };
    for (const auto& [id, type] : kIcons) {
        if (icon && icon == LoadIconW(nullptr, id))
            return type;
    }
    return 0;
}

} // namespace

MessageBoxHook::MessageBoxHook(int button)
    : m_hook(SetWindowsHookExW(WH_CBT, onCbt, nullptr, GetCurrentThreadId())), m_button(button)
{
    s_active = this;
}

MessageBoxHook::~MessageBoxHook()
{
    // Cleared before unhooking, so that the callback no longer reaches an object that is going
    // away.
    s_active = nullptr;
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
}

LRESULT CALLBACK MessageBoxHook::onCbt(int code, WPARAM wParam, LPARAM lParam)
{
    // Activation comes again whenever the user or system switches back to the box, so answer() has
    // to ignore boxes it knows.
    if (code == HCBT_ACTIVATE && s_active)
        s_active->answer(reinterpret_cast<HWND>(wParam));
    // Window handles are reused, so a destroyed box must leave the list, or a later box with the
    // same handle would go unanswered.
    if (code == HCBT_DESTROYWND && s_active)
        std::erase(s_active->m_open, reinterpret_cast<HWND>(wParam));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxHook::answer(HWND box)
{
    if (className(box) != L"#32770" || std::find(m_open.begin(), m_open.end(), box) != m_open.end())
        return;
    Parts parts;
    EnumChildWindows(box, collectPart, reinterpret_cast<LPARAM>(&parts));
    // A box without visible buttons is not marked as answered, so a later activation gets another
    // try.
    if (parts.buttons.empty())
        return;
    m_open.push_back(box);
    std::vector<int> ids;
    for (HWND button : parts.buttons)
        ids.push_back(GetDlgCtrlID(button));
    m_boxes.push_back({windowText(box), windowText(GetDlgItem(box, kTextId)), buttonType(ids) | iconType(parts.icon)});
    const auto chosen = std::find(ids.begin(), ids.end(), m_button);
    const size_t index = chosen == ids.end() ? 0 : size_t(chosen - ids.begin());
    // Posted, not sent: the activation hook is still running, and the click is handled once the
    // box pumps messages.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(ids[index], BN_CLICKED), reinterpret_cast<LPARAM>(parts.buttons[index]));
}

#pragma once
// A message box (#32770) shown by another process, seen from outside: tests
// of whole executables cannot hook the process that shows it.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

class ForeignDialog {
public:
    struct Button {
        int id;
        std::wstring text;
    };

    // Waits until `process` shows a dialog. Nothing when the process ends
    // first or `timeoutMs` pass.
    static std::optional<ForeignDialog> waitFor(HANDLE process, DWORD timeoutMs = 10000);
    // The dialog `process` shows now, if any.
    static std::optional<ForeignDialog> shown(HANDLE process);

    HWND window() const { return m_window; }
    bool hasOwner() const;
    std::wstring caption() const;
    // The message text (a message box's static control 0xFFFF).
    std::wstring text() const;
    // The visible push buttons, in window order.
    std::vector<Button> buttons() const;
    // Clicks the button with command id `id`.
    bool press(int id) const;

private:
    explicit ForeignDialog(HWND window) : m_window(window) {}

    HWND m_window;
};

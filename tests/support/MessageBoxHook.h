#pragma once
// Watches the message boxes of the thread that creates it, so that tests need
// no person: each box's caption, text and type are recorded, then a chosen
// button is pressed. One hook at a time per process.

#include <windows.h>

#include <string>
#include <vector>

class MessageBoxHook {
public:
    struct Box {
        std::wstring caption;
        std::wstring text;
        // The MB_ button set and icon the box shows (MB_OK, MB_YESNO | MB_ICONHAND, ...).
        UINT type = 0;
    };

    // `button` is the command id to press (IDOK, IDNO, ...); a box without
    // that button gets its first one pressed.
    explicit MessageBoxHook(int button = IDOK);
    ~MessageBoxHook();
    MessageBoxHook(const MessageBoxHook&) = delete;
    MessageBoxHook& operator=(const MessageBoxHook&) = delete;

    void pressNext(int button) { m_button = button; }
    const std::vector<Box>& boxes() const { return m_boxes; }

private:
    static LRESULT CALLBACK onCbt(int code, WPARAM wParam, LPARAM lParam);
    void answer(HWND box);

    HHOOK m_hook;
    int m_button;
    std::vector<HWND> m_open; // answered boxes that still exist
    std::vector<Box> m_boxes;
};

#pragma once
// A native window of class "WINDOW:512:000" and the object behind it. The
// object is known to the shared window procedure from the very first message
// (WM_NCCREATE) on; it deletes itself when its window is destroyed.
//
// Ownership: whoever news the object owns it until create succeeds; from
// then on the native window does.

#include <windows.h>

class WindowBase {
public:
    static constexpr const wchar_t* kClassName = L"WINDOW:512:000";

    WindowBase() = default;
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // No title, no menu, no instance handle. False when no window was made;
    // the caller still owns the object then.
    bool create(DWORD exStyle, DWORD style, int x, int y, int width, int height, HWND parent);

    // Shows the window and pumps the thread's messages until endDialog or a
    // quit message, with `owner` (if any) disabled meanwhile; then destroys
    // the window (and with it this object) and returns the dialog result.
    // Close requests (Alt+F4, the task bar) go to onCloseRequest while it
    // runs, never to the default handling that would destroy the window.
    int showDialog(HWND owner);
    // The same loop with the window never shown: a run without a person
    // still has the window's handlers answer its worker.
    int runHidden();
    // Ends the modal loop with `code`; 0 does not end it.
    void endDialog(int code);

    HWND hwnd() const { return m_hwnd; }

    // The object of a window of this class; null for any other handle.
    static WindowBase* fromHandle(HWND hwnd);

protected:
    // Deletes the object on WM_DESTROY; everything else gets the system's
    // default processing. Overrides pass what they do not handle on.
    virtual LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A close request while the dialog runs; nothing by default.
    virtual void onCloseRequest() {}

private:
    struct ModalState;

    static LRESULT CALLBACK sharedWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK creationHook(int code, WPARAM wParam, LPARAM lParam);
    static bool registerClass();
    bool isCloseRequest(HWND target, UINT message, WPARAM wParam) const;
    int runDialog(HWND owner, bool visible);
    void runModalLoop();

    HWND m_hwnd = nullptr;
    int m_dialogResult = 0;
    bool m_creating = false;
    ModalState* m_modal = nullptr;
};

/*
 * Moves a dialog over its owner by catching its activation in a thread-local CBT hook. The
 * constructor installs the hook and makes the scope the innermost; onCbt picks out the scope's
 * dialog and hands it to place. Scopes form a chain through m_outer, so they must end in the
 * reverse order of their creation.
 */
#include "ui/window/CentredOverOwner.h"

#include <algorithm>

namespace {

// The hook procedure receives no user pointer, so it finds its scope through this.
thread_local CentredOverOwner* t_innermost = nullptr;

bool isDialog(HWND window)
{
    // Room for 7 characters and the terminator: a longer class name is cut to 7 and fails the test
    // for 6.
    wchar_t name[8];
    return GetClassNameW(window, name, 8) == 6 && lstrcmpW(name, L"#32770") == 0;
}

SIZE sizeOf(const RECT& rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

LONG centredInside(LONG ownerStart, LONG ownerExtent, LONG extent, LONG areaStart, LONG areaEnd)
{
    const LONG centred = ownerStart + (ownerExtent - extent) / 2;
    // In an area from 0 to 1920, a box 300 wide over an owner at 1700 that is 400 wide would start
    // at 1750 and is pulled back to 1620. The start edge is applied last, so it wins when the box
    // is larger than the area.
    return std::max(areaStart, std::min(centred, areaEnd - extent));
}

} // namespace

CentredOverOwner::CentredOverOwner(HWND owner)
    : m_owner(owner), m_outer(t_innermost),
      m_hook(SetWindowsHookExW(WH_CBT, &CentredOverOwner::onCbt, nullptr, GetCurrentThreadId()))
{
    t_innermost = this;
}

CentredOverOwner::~CentredOverOwner()
{
    t_innermost = m_outer;
}

POINT CentredOverOwner::placement(const RECT& owner, SIZE size, const RECT& workArea)
{
    const SIZE ownerSize = sizeOf(owner);
    return {centredInside(owner.left, ownerSize.cx, size.cx, workArea.left, workArea.right),
            centredInside(owner.top, ownerSize.cy, size.cy, workArea.top, workArea.bottom)};
}

// Every scope's hook runs this; the innermost scope's box is the one placed,
// once.
LRESULT CALLBACK CentredOverOwner::onCbt(int code, WPARAM wParam, LPARAM lParam)
{
    CentredOverOwner* scope = t_innermost;
    const HWND activated = reinterpret_cast<HWND>(wParam);
    if (code == HCBT_ACTIVATE && scope && !scope->m_placed && GetWindow(activated, GW_OWNER) == scope->m_owner
        && isDialog(activated)) {
        // Set even if place then gives up, so a later activation does not move the box.
        scope->m_placed = true;
        scope->place(activated);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CentredOverOwner::place(HWND dialog)
{
    if (!IsWindowVisible(m_owner) || IsIconic(m_owner))
        return;
    RECT owner{};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetWindowRect(m_owner, &owner)
        || !GetMonitorInfoW(MonitorFromWindow(m_owner, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    // A box moved onto a screen of another DPI may be scaled for it by the
    // system, which changes its size: it is centred again at the new size.
    for (int attempt = 0; attempt < 2; ++attempt) {
        RECT before{};
        if (!GetWindowRect(dialog, &before))
            return;
        const POINT at = placement(owner, sizeOf(before), monitor.rcWork);
        // The zero extents are ignored because of SWP_NOSIZE.
        SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT after{};
        GetWindowRect(dialog, &after);
        const SIZE was = sizeOf(before), now = sizeOf(after);
        if (was.cx == now.cx && was.cy == now.cy)
            return;
    }
}

#pragma once
// Bits of a control's flag word. Scripts address them by bit number, so the
// numbers are fixed.

#include <cstdint>

struct ControlFlag {
    enum : uint32_t {
        Enabled = 1u << 0,
        Visible = 1u << 1,
        Focused = 1u << 2,
        Captured = 1u << 3,
        Hover = 1u << 4,
        RepaintOnMouse = 1u << 5,
        CaptureOnPress = 1u << 6,
        Focusable = 1u << 7,
        PressClearsFocus = 1u << 8,
        AcceptsDrop = 1u << 9,
        MouseTransparent = 1u << 10,
        WantsDoubleClick = 1u << 11,
        Collapsed = 1u << 12,
        IsPanel = 1u << 13,
        Checked = 1u << 14,
        WheelInput = 1u << 15,
        // Tab and Shift+Tab stop here.
        TabStop = 1u << 16,
        // Enter presses it while it has the focus, in place of the default button.
        PushButton = 1u << 17,
        ScriptBound = 1u << 18,
    };
};

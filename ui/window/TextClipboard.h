#pragma once
// Unicode text on the system clipboard, for the window host's text
// controls. Every call
// opens the clipboard, does its part and closes it again before returning,
// so no caller's handler ever runs with the clipboard held open.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TextClipboard {
public:
    // Replaces the clipboard's contents by `text`, with `owner` as the
    // clipboard's owner. False when the clipboard could not be opened or
    // would not take the text; the clipboard is left closed either way.
    static bool copy(HWND owner, std::wstring_view text);

    // The clipboard's text up to its first terminator, at most `maxChars`
    // characters of it. Nothing when the clipboard cannot be opened or holds
    // no text (or only an empty one).
    static std::optional<std::wstring> read(HWND owner, size_t maxChars);
};

/*
 * Copies text to and from the clipboard as CF_UNICODETEXT, with scope objects closing and
 * unlocking on every return path. Scopes are declared in the order they are acquired, so memory is
 * unlocked before the clipboard closes. The block belongs to this code until SetClipboardData
 * succeeds, and to the clipboard from then on.
 */
#include "ui/window/TextClipboard.h"

#include "runtime/UniqueHandle.h"

#include <algorithm>
#include <cstring>

namespace {

using UniqueGlobalMemory = UniqueResource<SimpleTraits<HGLOBAL, &GlobalFree>>;

// The clipboard, open for the length of a scope.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) : m_open(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope()
    {
        // Closing is tied to this scope's own successful open.
        if (m_open)
            CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;

    bool isOpen() const { return m_open; }

private:
    bool m_open;
};

// A global memory block, locked for the length of a scope.
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL memory) : m_memory(memory), m_data(GlobalLock(memory)) {}
    ~GlobalLockScope()
    {
        if (m_data)
            GlobalUnlock(m_memory);
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;

    wchar_t* chars() const { return static_cast<wchar_t*>(m_data); }

private:
    HGLOBAL m_memory;
    void* m_data;
};

// Movable, zero-filled memory holding `text` and a terminator.
UniqueGlobalMemory globalText(std::wstring_view text)
{
    // The zero fill supplies the terminator, so just the text is copied: "abc" takes 4 characters,
    // 8 bytes.
    UniqueGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (text.size() + 1) * sizeof(wchar_t)));
    if (!memory)
        return memory;
    GlobalLockScope locked(memory.get());
    if (!locked.chars())
        return {};
    std::memcpy(locked.chars(), text.data(), text.size() * sizeof(wchar_t));
    return memory;
}

} // namespace

bool TextClipboard::copy(HWND owner, std::wstring_view text)
{
    OpenClipboardScope clipboard(owner);
    if (!clipboard.isOpen())
        return false;
    // Built before the clipboard is emptied, so running out of memory leaves the old contents in
    // place.
    UniqueGlobalMemory memory = globalText(text);
    if (!memory || !EmptyClipboard())
        return false;
    // On failure the memory is still ours, and its handle frees it.
    if (!SetClipboardData(CF_UNICODETEXT, memory.get()))
        return false;
    // The clipboard owns the memory now.
    memory.release();
    return true;
}

std::optional<std::wstring> TextClipboard::read(HWND owner, size_t maxChars)
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return std::nullopt;
    OpenClipboardScope clipboard(owner);
    if (!clipboard.isOpen())
        return std::nullopt;
    // The clipboard keeps this handle, so it is locked and copied from but not freed.
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return std::nullopt;
    GlobalLockScope locked(data);
    if (!locked.chars())
        return std::nullopt;
    // Another program's block may lack its terminator: never read past it.
    const size_t available = GlobalSize(data) / sizeof(wchar_t);
    const wchar_t* chars = locked.chars();
    // The block can be larger than its text; without a terminator the search ends at available.
    const size_t length = std::find(chars, chars + available, L'\0') - chars;
    // Empty text is reported like no text at all.
    if (length == 0)
        return std::nullopt;
    // Longer text is cut, not refused: "abc" with maxChars 2 gives "ab".
    return std::wstring(chars, std::min(length, maxChars));
}

/*
 * Wraps handles in move-only owners that close what they hold on destruction, reset or move
 * assignment. UniqueResource does the ownership work, while a traits type supplies the empty
 * value, the validity test and the closing call, so a new kind of handle needs only traits and an
 * alias.
 */
#pragma once
// Owners for Win32 handles. Each kind names its own closing function; null
// and INVALID_HANDLE_VALUE both mean "nothing owned" for kernel handles.

#include <windows.h>

#include <utility>

template <typename Traits>
class UniqueResource {
public:
    using Handle = typename Traits::Handle;

    UniqueResource() = default;
    explicit UniqueResource(Handle h) : m_handle(h) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    UniqueResource(UniqueResource&& other) noexcept : m_handle(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        // The argument is released first, so moving an object onto itself finds nothing to close
        // and puts the same handle back.
        reset(other.release());
        return *this;
    }
    ~UniqueResource() { reset(); }

    Handle get() const { return m_handle; }
    explicit operator bool() const { return Traits::valid(m_handle); }

    // Gives up ownership without closing; the caller must close the handle or pass it to another
    // owner.
    Handle release() { return std::exchange(m_handle, Traits::empty()); }
    void reset(Handle h = Traits::empty())
    {
        // The new handle is stored before the old one is closed. Passing the handle already held
        // would close it while it stays stored, so h must be a different one or empty.
        Handle old = std::exchange(m_handle, h);
        if (Traits::valid(old))
            Traits::close(old);
    }

private:
    Handle m_handle = Traits::empty();
};

// Handles whose "nothing" is the zero value and that one call releases.
template <typename H, auto Close>
struct SimpleTraits {
    using Handle = H;
    static Handle empty() { return Handle{}; }
    static bool valid(Handle h) { return h != Handle{}; }
    static void close(Handle h) { Close(h); }
};

struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle empty() { return nullptr; }
    // CreateFileW reports failure with INVALID_HANDLE_VALUE and CreateMutexW with null, so the
    // result of either can be stored unchecked and tested afterwards.
    static bool valid(Handle h) { return h && h != INVALID_HANDLE_VALUE; }
    static void close(Handle h) { CloseHandle(h); }
};
using UniqueHandle = UniqueResource<KernelHandleTraits>;

struct FindHandleTraits {
    using Handle = HANDLE;
    // FindFirstFileW fails with this value, and its handles need FindClose rather than
    // CloseHandle, hence separate traits.
    static Handle empty() { return INVALID_HANDLE_VALUE; }
    static bool valid(Handle h) { return h && h != INVALID_HANDLE_VALUE; }
    static void close(Handle h) { FindClose(h); }
};
using UniqueFindHandle = UniqueResource<FindHandleTraits>;

using UniqueRegKey = UniqueResource<SimpleTraits<HKEY, &RegCloseKey>>;
using UniqueModule = UniqueResource<SimpleTraits<HMODULE, &FreeLibrary>>;
using UniqueMappedView = UniqueResource<SimpleTraits<void*, &UnmapViewOfFile>>;
using UniqueLocalMemory = UniqueResource<SimpleTraits<HLOCAL, &LocalFree>>;
using UniqueGdiObject = UniqueResource<SimpleTraits<HGDIOBJ, &DeleteObject>>;
using UniqueMemoryDc = UniqueResource<SimpleTraits<HDC, &DeleteDC>>;
using UniqueWindow = UniqueResource<SimpleTraits<HWND, &DestroyWindow>>;
using UniqueIcon = UniqueResource<SimpleTraits<HICON, &DestroyIcon>>;
using UniqueHook = UniqueResource<SimpleTraits<HHOOK, &UnhookWindowsHookEx>>;

// A window class registered without an instance handle.
struct WindowClassTraits {
    using Handle = ATOM;
    static Handle empty() { return 0; }
    static bool valid(Handle h) { return h != 0; }
    // Unregistering fails while a window of the class exists, so such windows must be destroyed
    // before this owner goes.
    static void close(Handle h) { UnregisterClassW(MAKEINTATOM(h), nullptr); }
};
using UniqueWindowClass = UniqueResource<WindowClassTraits>;

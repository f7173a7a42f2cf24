/*
 * Tells UniqueResource, for each handle kind, what an empty handle is, which ones are valid and
 * how to release one. Several of these handles are plain pointers to the compiler, so it is the
 * traits type that selects the right release call.
 */
#pragma once
// Owners for the handle kinds that only the demo product uses, on top of the
// kernel, registry and module owners of the runtime.

#include "UniqueHandle.h"

struct MappedViewTraits {
    using Handle = void*;
    static Handle empty() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    static void close(Handle h) { UnmapViewOfFile(h); }
};
using UniqueMappedView = UniqueResource<MappedViewTraits>;

struct LocalMemoryTraits {
    using Handle = HLOCAL;
    static Handle empty() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    // For memory that Windows allocates on the caller's behalf, such as a converted security
    // descriptor.
    static void close(Handle h) { LocalFree(h); }
};
using UniqueLocalMemory = UniqueResource<LocalMemoryTraits>;

struct GdiObjectTraits {
    using Handle = HGDIOBJ;
    static Handle empty() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    // Fails while the object is selected into a device context, so deselect it first.
    static void close(Handle h) { DeleteObject(h); }
};
using UniqueGdiObject = UniqueResource<GdiObjectTraits>;

struct MemoryDcTraits {
    using Handle = HDC;
    static Handle empty() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    // Only for created contexts; one from BeginPaint goes back through EndPaint.
    static void close(Handle h) { DeleteDC(h); }
};
using UniqueMemoryDc = UniqueResource<MemoryDcTraits>;

struct WindowTraits {
    using Handle = HWND;
    static Handle empty() { return nullptr; }
    static bool valid(Handle h) { return h != nullptr; }
    // Must run on the thread that created the window.
    static void close(Handle h) { DestroyWindow(h); }
};
using UniqueWindow = UniqueResource<WindowTraits>;

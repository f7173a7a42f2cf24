#pragma once
// The system drop-target interface in the form the window host uses: a drag
// is accepted when its data offers one of the accepted formats, and is then
// forwarded to onDragEnter/onDragOver/onDragLeave/onDrop and to the shell's
// drag-image helper. Not reference counted: the window owns it. Nothing
// registers a drop target yet, and no format is accepted by default.

#include "ui/NoCopy.h"
#include "ui/window/WindowHandles.h"

#include <oleidl.h>
#include <shlobj.h>

#include <vector>

// What the drag events (DragEnter, DragOver, DragLeave, Drop) carry in their
// first parameter.
struct DragRecord {
    DWORD* effect;
    DWORD keyState;
    IDataObject* data;
    POINTL point;
};

class CDropTarget : public IDropTarget, public NoCopy {
public:
    CDropTarget() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

    void acceptFormat(CLIPFORMAT format) { m_acceptedFormats.push_back(format); }

protected:
    virtual void onDragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual void onDragOver(DWORD keyState, POINTL point, DWORD* effect) = 0;
    virtual void onDragLeave() = 0;
    virtual void onDrop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) = 0;

    // The window the drag image is shown over.
    virtual HWND dropWindow() const = 0;
    CLIPFORMAT acceptedFormat() const { return m_format; }

private:
    bool offersAcceptedFormat(IDataObject* data);

    std::vector<CLIPFORMAT> m_acceptedFormats;
    CLIPFORMAT m_format = 0;
    bool m_accepted = false;
    UniqueInterface<IDropTargetHelper> m_helper;
};

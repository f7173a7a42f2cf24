/*
 * Settles on DragEnter whether a drag is accepted, and lets that answer steer the calls that
 * follow until DragLeave or Drop. For an accepted drag the derived class's handler goes first,
 * since it may change the effect that the shell's image helper is then given. Refused drags reach
 * neither and report no effect.
 */
#include "ui/window/CDropTarget.h"

HRESULT STDMETHODCALLTYPE CDropTarget::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        // No AddRef is needed here, as the count is a constant 1.
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

bool CDropTarget::offersAcceptedFormat(IDataObject* data)
{
    for (const CLIPFORMAT format : m_acceptedFormats) {
        // Asks for the full content (index -1) as a global memory block; data offered solely as a
        // stream does not match.
        FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        if (data->QueryGetData(&wanted) == S_OK) {
            // The first match wins, so the order of acceptFormat calls is the order of preference.
            m_format = format;
            return true;
        }
    }
    return false;
}

HRESULT STDMETHODCALLTYPE CDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    m_accepted = data && offersAcceptedFormat(data);
    if (!m_accepted) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    onDragEnter(data, keyState, point, effect);
    IDropTargetHelper* helper = nullptr;
    m_helper.reset();
    // If the helper cannot be created, the drag goes on without an image.
    if (SUCCEEDED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper,
                                   reinterpret_cast<void**>(&helper)))) {
        m_helper.reset(helper);
        POINT at{point.x, point.y};
        m_helper.get()->DragEnter(dropWindow(), data, &at, *effect);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    if (!m_accepted) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    onDragOver(keyState, point, effect);
    if (m_helper) {
        POINT at{point.x, point.y};
        m_helper.get()->DragOver(&at, *effect);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDropTarget::DragLeave()
{
    if (!m_accepted)
        return S_OK;
    m_accepted = false;
    onDragLeave();
    if (m_helper)
        m_helper.get()->DragLeave();
    m_helper.reset();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (!m_accepted) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // OLE ends a drag with either Drop or DragLeave, not both, so each resets the state itself.
    m_accepted = false;
    onDrop(data, keyState, point, effect);
    if (m_helper) {
        POINT at{point.x, point.y};
        m_helper.get()->Drop(data, &at, *effect);
    }
    m_helper.reset();
    return S_OK;
}

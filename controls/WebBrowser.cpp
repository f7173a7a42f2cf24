/*
 * Embeds the system browser when the control is attached and takes it down on detach or
 * destruction. Attaching creates the object, activates it in place and subscribes to its events;
 * during activation the browser calls back into the site and frame methods for its window and
 * rectangle. Arranging posts a deferred move, so the browser follows the control once layout is
 * done. Events arrive through Invoke, which also hooks the document view's window procedure, so
 * that its messages go first to the active objects. The list of those objects and the hook are
 * shared by the process's browsers and used without locking.
 */
#include "controls/WebBrowser.h"

#include "ui/ControlRef.h"
#include "ui/EventId.h"
#include "ui/IControlWindow.h"
#include "ui/UiSystem.h"

#include <exdispid.h>

#include <algorithm>
#include <vector>

using Microsoft::WRL::ComPtr;

namespace {

// {8856F961-340A-11D0-A96B-00C04FD705A2}
constexpr CLSID kBrowserClass{0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
// {34A715A0-6587-11D0-924A-0020AFC7AC4D}
constexpr IID kBrowserEvents{0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

constexpr DWORD kHostFlags = DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_DISABLE_HELP_MENU | DOCHOSTUIFLAG_NO3DBORDER;

// Every active object a browser of this process made active: they see the
// document view's messages first, so keys inside a page reach it.
std::vector<IOleInPlaceActiveObject*>& activeObjects()
{
    // The entries are not counted references: m_activeObject of the browser that added one keeps
    // it alive, and SetActiveObject takes it out before letting go.
    static std::vector<IOleInPlaceActiveObject*> objects;
    return objects;
}

// One document view per process is subclassed at a time.
HWND subclassedView = nullptr;
WNDPROC previousViewProc = nullptr;

// The argument at `index` of the event's own order (they arrive reversed),
// when there are exactly `count` of them.
VARIANT* argumentAt(DISPPARAMS* parameters, UINT count, UINT index)
{
    if (!parameters || !parameters->rgvarg || parameters->cArgs != count)
        return nullptr;
    // With count 7 and index 1 this reads rgvarg[5], the second argument in the event's own order.
    return &parameters->rgvarg[count - 1 - index];
}

// The variant a by-reference variant argument points at, or the argument.
const VARIANT* dereferenced(const VARIANT* argument)
{
    if (argument->vt == (VT_VARIANT | VT_BYREF))
        return argument->pvarVal;
    return argument;
}

} // namespace

WebBrowser::WebBrowser()
{
    addHandler(EventId::Attached, this, Delegate::forEvent<&WebBrowser::onAttached>());
    addHandler(EventId::Detached, this, Delegate::forEvent<&WebBrowser::onDetached>());
}

WebBrowser::~WebBrowser()
{
    // Covers a control destroyed while still attached; after a detach it finds everything already
    // empty. It has to run here, while the members and site methods that closing the browser
    // relies on still exist.
    releaseBrowser();
}

std::wstring_view WebBrowser::className() const
{
    return L"Control";
}

void WebBrowser::onAttached(Control*, Event*)
{
    IControlWindow* host = window();
    m_hostWindow = host ? host->nativeWindow() : nullptr;
    if (m_browser || !m_hostWindow)
        return;
    // Either step can fail halfway, for example with the object created but no event connection,
    // so the release works on whatever parts were set.
    if (!embedBrowser() || !connectEvents())
        releaseBrowser();
}

void WebBrowser::onDetached(Control*, Event*)
{
    // The browser's window lives in the host window: it goes with the host.
    releaseBrowser();
    // Cleared only after the release, because GetWindow hands this window to the browser if it
    // asks while closing.
    m_hostWindow = nullptr;
}

bool WebBrowser::embedBrowser()
{
    ComPtr<IOleObject> oleObject;
    if (FAILED(CoCreateInstance(kBrowserClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_PPV_ARGS(&oleObject))))
        return false;
    DWORD status = 0;
    if (SUCCEEDED(oleObject->GetMiscStatus(DVASPECT_CONTENT, &status)) && (status & OLEMISC_SETCLIENTSITEFIRST))
        oleObject->SetClientSite(static_cast<IOleClientSite*>(this));
    // Stored before activation so that releaseBrowser can close the object when a later step
    // fails.
    m_oleObject = oleObject;
    RECT client{};
    GetClientRect(m_hostWindow, &client);
    // Activation calls back into this class before it returns: the browser asks for its frame and
    // rectangle through GetWindowContext, so m_hostWindow must be set by now.
    if (FAILED(oleObject->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(this), 0,
                                 m_hostWindow, &client)))
        return false;
    return SUCCEEDED(oleObject.As(&m_browser));
}

bool WebBrowser::connectEvents()
{
    ComPtr<IOleWindow> browserWindow;
    if (FAILED(m_browser.As(&browserWindow)) || FAILED(browserWindow->GetWindow(&m_browserWindow)))
        return false;
    ComPtr<IConnectionPointContainer> container;
    if (FAILED(m_browser.As(&container)) || FAILED(container->FindConnectionPoint(kBrowserEvents, &m_connectionPoint)))
        return false;
    return SUCCEEDED(m_connectionPoint->Advise(static_cast<DWebBrowserEvents2*>(this), &m_adviseCookie));
}

void WebBrowser::releaseBrowser()
{
    // The order an embedding asks for: stop the events, leave the place,
    // close, take the site back; only then let go of the object.
    if (m_connectionPoint && m_adviseCookie)
        m_connectionPoint->Unadvise(m_adviseCookie);
    m_adviseCookie = 0;
    m_connectionPoint.Reset();
    if (m_oleObject) {
        ComPtr<IOleInPlaceObject> inPlace;
        if (SUCCEEDED(m_oleObject.As(&inPlace)))
            inPlace->InPlaceDeactivate();
        m_oleObject->Close(OLECLOSE_NOSAVE);
        m_oleObject->SetClientSite(nullptr);
    }
    // Undoes the hook and drops this browser's entry from the shared list, whether or not the
    // browser already did so through SetActiveObject.
    restoreDocumentView();
    SetActiveObject(nullptr, nullptr);
    m_browser.Reset();
    m_oleObject.Reset();
    // Closing destroys it; one the browser left behind goes here.
    if (m_browserWindow && IsWindow(m_browserWindow))
        DestroyWindow(m_browserWindow);
    m_browserWindow = nullptr;
    m_inPlaceActive = false;
}

SIZE WebBrowser::arrangeOverride(int width, int height)
{
    // The rectangle is final only once the arrange returns.
    if (m_oleObject) {
        // The control may be gone before the posted call runs, so its serial goes along. It is
        // split into two words because uintptr_t has 32 bits in a 32-bit build: 0x100000002
        // travels as 2 and 1.
        const uint64_t id = serial();
        UiSystem::post(static_cast<Control*>(this), &WebBrowser::placeBrowserLater, uintptr_t(id),
                       uintptr_t(id >> 32));
    }
    return Control::arrangeOverride(width, height);
}

void WebBrowser::placeBrowserLater(void* control, uintptr_t serialLow, uintptr_t serialHigh)
{
    // Joins the halves again; in a 64-bit build the low word already holds the whole serial and
    // the OR changes nothing. If the reference finds no live control, the move is dropped.
    const ControlRef target(static_cast<Control*>(control), uint64_t(serialLow) | uint64_t(serialHigh) << 32);
    if (Control* live = target.get())
        static_cast<WebBrowser*>(live)->placeBrowser();
}

void WebBrowser::placeBrowser()
{
    RECT area;
    ComPtr<IOleInPlaceObject> inPlace;
    // Skips the call when the browser is gone, the control has no window rectangle or the
    // rectangle is the one already applied, so repeated arranges do not disturb the browser.
    if (!m_oleObject || !windowRect(area) || EqualRect(&area, &m_placedRect)
        || FAILED(m_oleObject.As(&inPlace)))
        return;
    // Only an accepted rectangle is remembered, so a refused one is tried again after the next
    // arrange.
    if (SUCCEEDED(inPlace->SetObjectRects(&area, &area)))
        m_placedRect = area;
}

void WebBrowser::subclassDocumentView()
{
    // Does nothing once a view is hooked, by this browser or another, since there is only one slot
    // for the previous procedure.
    if (m_documentView || subclassedView || !m_hostWindow)
        return;
    // Takes the host's first child and that child's first child as the view. The global scope is
    // spelled out because the member GetWindow would hide the Windows function.
    HWND frame = ::GetWindow(m_hostWindow, GW_CHILD);
    HWND view = frame ? ::GetWindow(frame, GW_CHILD) : nullptr;
    if (!view)
        return;
    previousViewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WebBrowser::documentViewProc)));
    if (!previousViewProc)
        return;
    subclassedView = m_documentView = view;
}

void WebBrowser::restoreDocumentView()
{
    // Only the browser that placed the hook gets past this, so another one being torn down leaves
    // it alone.
    if (!m_documentView)
        return;
    if (IsWindow(m_documentView))
        SetWindowLongPtrW(m_documentView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousViewProc));
    subclassedView = m_documentView = nullptr;
    previousViewProc = nullptr;
}

LRESULT CALLBACK WebBrowser::documentViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A window procedure gets loose parameters while the active objects expect a MSG, so one is
    // rebuilt with the current time and cursor position. An object that answers S_OK has consumed
    // the message, and neither the later objects nor the previous procedure see it.
    MSG record{window, message, wParam, lParam, GetTickCount(), {}};
    GetCursorPos(&record.pt);
    // A copy: an object may change the set while it translates.
    const std::vector<IOleInPlaceActiveObject*> objects = activeObjects();
    for (IOleInPlaceActiveObject* object : objects)
        if (object->TranslateAccelerator(&record) == S_OK)
            return 0;
    // The page paints all of itself: no erase, no flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    return CallWindowProcW(previousViewProc, window, message, wParam, lParam);
}

// IUnknown

STDMETHODIMP WebBrowser::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Each interface has its own place inside the control, hence the separate casts. IUnknown
    // gives the same pointer every time, which COM uses to tell whether two interfaces belong to
    // one object.
    if (iid == IID_IUnknown || iid == IID_IOleClientSite)
        *object = static_cast<IOleClientSite*>(this);
    else if (iid == IID_IOleInPlaceSite)
        *object = static_cast<IOleInPlaceSite*>(this);
    // GetWindowContext hands the frame out, so it answers for itself too.
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceFrame)
        *object = static_cast<IOleInPlaceFrame*>(this);
    else if (iid == IID_IDocHostUIHandler)
        *object = static_cast<IDocHostUIHandler*>(this);
    else if (iid == kBrowserEvents || iid == IID_IDispatch)
        *object = static_cast<DWebBrowserEvents2*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) WebBrowser::AddRef()
{
    return ++m_referenceCount;
}

STDMETHODIMP_(ULONG) WebBrowser::Release()
{
    return --m_referenceCount;
}

// IOleClientSite

STDMETHODIMP WebBrowser::SaveObject()
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::GetMoniker(DWORD, DWORD, IMoniker**)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::GetContainer(IOleContainer** container)
{
    if (container)
        *container = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP WebBrowser::ShowObject()
{
    return S_OK;
}

STDMETHODIMP WebBrowser::OnShowWindow(BOOL)
{
    return S_OK;
}

STDMETHODIMP WebBrowser::RequestNewObjectLayout()
{
    return E_NOTIMPL;
}

// IOleWindow

STDMETHODIMP WebBrowser::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = m_hostWindow;
    return S_OK;
}

STDMETHODIMP WebBrowser::ContextSensitiveHelp(BOOL)
{
    return E_NOTIMPL;
}

// IOleInPlaceSite

STDMETHODIMP WebBrowser::CanInPlaceActivate()
{
    return S_OK;
}

STDMETHODIMP WebBrowser::OnInPlaceActivate()
{
    m_inPlaceActive = true;
    return S_OK;
}

STDMETHODIMP WebBrowser::OnUIActivate()
{
    return S_OK;
}

STDMETHODIMP WebBrowser::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                          RECT* clip, OLEINPLACEFRAMEINFO* frameInfo)
{
    if (!frameInfo || !document || !position)
        return E_INVALIDARG;
    if (frame) {
        *frame = static_cast<IOleInPlaceFrame*>(this);
        AddRef();
    }
    *document = nullptr;
    RECT area{};
    windowRect(area);
    *position = area;
    if (clip)
        *clip = area;
    // The browser is given this rectangle here, so placeBrowser need not repeat it until the
    // control moves.
    m_placedRect = area;
    frameInfo->fMDIApp = FALSE;
    frameInfo->hwndFrame = m_hostWindow;
    frameInfo->haccel = nullptr;
    frameInfo->cAccelEntries = 0;
    return S_OK;
}

STDMETHODIMP WebBrowser::Scroll(SIZE)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::OnUIDeactivate(BOOL)
{
    return S_OK;
}

STDMETHODIMP WebBrowser::OnInPlaceDeactivate()
{
    m_inPlaceActive = false;
    return S_OK;
}

STDMETHODIMP WebBrowser::DiscardUndoState()
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::DeactivateAndUndo()
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::OnPosRectChange(const RECT*)
{
    // Requests by the browser to change its rectangle are declined; the control's layout decides
    // it, through placeBrowser.
    return E_NOTIMPL;
}

// IOleInPlaceUIWindow and IOleInPlaceFrame

STDMETHODIMP WebBrowser::GetBorder(RECT*)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::RequestBorderSpace(LPCBORDERWIDTHS)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::SetBorderSpace(LPCBORDERWIDTHS)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::SetActiveObject(IOleInPlaceActiveObject* activeObject, LPCOLESTR)
{
    // The old entry leaves the list while m_activeObject still holds it; assigning first would
    // lose the pointer to search for. A null object, as releaseBrowser passes, only clears.
    std::vector<IOleInPlaceActiveObject*>& objects = activeObjects();
    if (m_activeObject)
        objects.erase(std::remove(objects.begin(), objects.end(), m_activeObject.Get()), objects.end());
    m_activeObject = activeObject;
    if (activeObject)
        objects.push_back(activeObject);
    return S_OK;
}

STDMETHODIMP WebBrowser::InsertMenus(HMENU, OLEMENUGROUPWIDTHS*)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::SetMenu(HMENU, HOLEMENU, HWND)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::RemoveMenus(HMENU)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::SetStatusText(LPCOLESTR)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::EnableModeless(BOOL)
{
    return S_OK;
}

STDMETHODIMP WebBrowser::TranslateAccelerator(MSG*, WORD)
{
    return E_NOTIMPL;
}

// IDocHostUIHandler

STDMETHODIMP WebBrowser::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*)
{
    // S_OK claims the menu as handled, so the browser does not show its own.
    return S_OK;
}

STDMETHODIMP WebBrowser::GetHostInfo(DOCHOSTUIINFO* info)
{
    if (!info)
        return E_INVALIDARG;
    info->cbSize = sizeof(DOCHOSTUIINFO);
    info->dwFlags = kHostFlags;
    info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
    return S_OK;
}

STDMETHODIMP WebBrowser::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                IOleInPlaceUIWindow*)
{
    // S_OK says that the host shows its own interface, so the browser adds no menus or toolbars.
    return S_OK;
}

STDMETHODIMP WebBrowser::HideUI()
{
    return S_OK;
}

STDMETHODIMP WebBrowser::UpdateUI()
{
    return S_OK;
}

STDMETHODIMP WebBrowser::OnDocWindowActivate(BOOL)
{
    return S_OK;
}

STDMETHODIMP WebBrowser::OnFrameWindowActivate(BOOL)
{
    return S_OK;
}

STDMETHODIMP WebBrowser::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL)
{
    return S_OK;
}

STDMETHODIMP WebBrowser::TranslateAccelerator(LPMSG, const GUID*, DWORD)
{
    return S_FALSE;
}

STDMETHODIMP WebBrowser::GetOptionKeyPath(LPOLESTR*, DWORD)
{
    return S_FALSE;
}

STDMETHODIMP WebBrowser::GetDropTarget(IDropTarget*, IDropTarget**)
{
    return S_FALSE;
}

STDMETHODIMP WebBrowser::GetExternal(IDispatch** external)
{
    if (external)
        *external = nullptr;
    return S_FALSE;
}

STDMETHODIMP WebBrowser::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated)
{
    if (translated)
        *translated = nullptr;
    // S_FALSE means the address is used unchanged.
    return S_FALSE;
}

STDMETHODIMP WebBrowser::FilterDataObject(IDataObject*, IDataObject** replacement)
{
    if (replacement)
        *replacement = nullptr;
    return S_FALSE;
}

// DWebBrowserEvents2

STDMETHODIMP WebBrowser::GetTypeInfoCount(UINT*)
{
    // The browser calls Invoke with fixed event numbers, so type information and name lookup are
    // not needed.
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::GetTypeInfo(UINT, LCID, ITypeInfo**)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

STDMETHODIMP WebBrowser::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                                UINT*)
{
    // The document view may not exist yet when activation returns, so each event tries the hook;
    // once it is in place the call returns at once.
    subclassDocumentView();
    switch (id) {
    case DISPID_BEFORENAVIGATE2: {
        // (browser, address, flags, target frame, post data, headers, cancel)
        const VARIANT* address = argumentAt(parameters, 7, 1);
        if (!address)
            return E_INVALIDARG;
        address = dereferenced(address);
        if (!address || address->vt != VT_BSTR)
            return E_INVALIDARG;
        // Sent, not posted: the string belongs to the browser and is valid only during this call.
        // The cancel argument is left alone, so the navigation goes on.
        SendMessageW(m_hostWindow, kBeforeNavigateMessage, reinterpret_cast<WPARAM>(address->bstrVal), 0);
        return S_OK;
    }
    case DISPID_NAVIGATECOMPLETE2:
        PostMessageW(m_hostWindow, kNavigateCompleteMessage, 0, 0);
        return S_OK;
    case DISPID_FILEDOWNLOAD: {
        // (active document, cancel): either count may come, cancel is last.
        if (!parameters || !parameters->rgvarg || parameters->cArgs < 1)
            return E_INVALIDARG;
        // Reversed order puts the last argument at index 0, so cancel is found there with one
        // argument or with two.
        VARIANT* cancel = &parameters->rgvarg[0];
        if (cancel->vt != (VT_BOOL | VT_BYREF) || !cancel->pboolVal)
            return E_INVALIDARG;
        *cancel->pboolVal = VARIANT_TRUE;
        return S_OK;
    }
    default:
        return E_NOTIMPL;
    }
}

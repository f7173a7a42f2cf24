#pragma once
// The operating system's web browser object, embedded in place at the
// control's rectangle inside the host window. The control is the browser's
// whole container: client site, in-place site and frame, document host
// handler (no context menu, no three-dimensional border, no help menu) and
// the event sink that cancels file downloads and tells the host window
// about navigations:
//   kBeforeNavigateMessage, sent: wParam the target address (wide string).
//   kNavigateCompleteMessage, posted.
// Nothing here navigates. Without a usable browser object the control stays
// empty and draws only its style. Detaching the control takes the browser
// down; attaching it again embeds a new one.
//
// The interfaces share one reference count that never frees the control:
// the control tree owns it, and teardown disconnects the browser from it
// before the control goes.

#include "ui/Control.h"

#include <exdisp.h>
#include <mshtmhst.h>
#include <ole2.h>
#include <wrl/client.h>

#include <atomic>

class WebBrowser : public Control,
                   public IOleClientSite,
                   public IOleInPlaceSite,
                   public IOleInPlaceFrame,
                   public IDocHostUIHandler,
                   public DWebBrowserEvents2 {
public:
    static constexpr UINT kBeforeNavigateMessage = WM_USER + 102;
    static constexpr UINT kNavigateCompleteMessage = WM_USER + 103;

    WebBrowser();
    ~WebBrowser() override;

    std::wstring_view className() const override;

    HWND browserWindow() const { return m_browserWindow; }
    bool inPlaceActive() const { return m_inPlaceActive; }
    // References the browser holds on the container.
    LONG referenceCount() const { return m_referenceCount; }

    // IUnknown, for all five
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // IOleClientSite
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD assign, DWORD whichMoniker, IMoniker** moniker) override;
    STDMETHODIMP GetContainer(IOleContainer** container) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL show) override;
    STDMETHODIMP RequestNewObjectLayout() override;

    // IOleWindow, for the in-place site and the frame
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL enterMode) override;

    // IOleInPlaceSite
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                  RECT* clip, OLEINPLACEFRAMEINFO* frameInfo) override;
    STDMETHODIMP Scroll(SIZE extent) override;
    STDMETHODIMP OnUIDeactivate(BOOL undoable) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(const RECT* position) override;

    // IOleInPlaceUIWindow and IOleInPlaceFrame
    STDMETHODIMP GetBorder(RECT* border) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* activeObject, LPCOLESTR name) override;
    STDMETHODIMP InsertMenus(HMENU shared, OLEMENUGROUPWIDTHS* widths) override;
    STDMETHODIMP SetMenu(HMENU shared, HOLEMENU descriptor, HWND activeObject) override;
    STDMETHODIMP RemoveMenus(HMENU shared) override;
    STDMETHODIMP SetStatusText(LPCOLESTR text) override;
    // Also the document host handler's.
    STDMETHODIMP EnableModeless(BOOL enable) override;
    STDMETHODIMP TranslateAccelerator(MSG* message, WORD id) override;

    // IDocHostUIHandler
    STDMETHODIMP ShowContextMenu(DWORD id, POINT* at, IUnknown* target, IDispatch* object) override;
    STDMETHODIMP GetHostInfo(DOCHOSTUIINFO* info) override;
    STDMETHODIMP ShowUI(DWORD id, IOleInPlaceActiveObject* activeObject, IOleCommandTarget* target,
                        IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override;
    STDMETHODIMP HideUI() override;
    STDMETHODIMP UpdateUI() override;
    STDMETHODIMP OnDocWindowActivate(BOOL activate) override;
    STDMETHODIMP OnFrameWindowActivate(BOOL activate) override;
    STDMETHODIMP ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frameWindow) override;
    STDMETHODIMP TranslateAccelerator(LPMSG message, const GUID* group, DWORD id) override;
    STDMETHODIMP GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
    STDMETHODIMP GetDropTarget(IDropTarget* dropTarget, IDropTarget** replacement) override;
    STDMETHODIMP GetExternal(IDispatch** external) override;
    STDMETHODIMP TranslateUrl(DWORD reserved, LPWSTR url, LPWSTR* translated) override;
    STDMETHODIMP FilterDataObject(IDataObject* object, IDataObject** replacement) override;

    // DWebBrowserEvents2
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHODIMP GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;

protected:
    SIZE arrangeOverride(int width, int height) override;

private:
    void onAttached(Control* sender, Event* event);
    void onDetached(Control* sender, Event* event);
    bool embedBrowser();
    bool connectEvents();
    void releaseBrowser();
    // Keeps the browser on the control's rectangle once layout has placed it.
    static void placeBrowserLater(void* control, uintptr_t serialLow, uintptr_t serialHigh);
    void placeBrowser();
    void subclassDocumentView();
    void restoreDocumentView();
    static LRESULT CALLBACK documentViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Microsoft::WRL::ComPtr<IWebBrowser2> m_browser;
    Microsoft::WRL::ComPtr<IConnectionPoint> m_connectionPoint;
    Microsoft::WRL::ComPtr<IOleObject> m_oleObject;
    Microsoft::WRL::ComPtr<IOleInPlaceActiveObject> m_activeObject;
    DWORD m_adviseCookie = 0;
    HWND m_hostWindow = nullptr;
    std::atomic<LONG> m_referenceCount{0};
    bool m_inPlaceActive = false;
    HWND m_browserWindow = nullptr;
    HWND m_documentView = nullptr;
    RECT m_placedRect{};
};

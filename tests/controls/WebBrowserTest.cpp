// The embedded browser on a real window: placed in the host at the control's
// rectangle, kept there by layout, taken down when it leaves the tree or the
// window closes; the container's answers and the event sink. Under Wine the
// browser object embeds without its page engine, so no page ever loads and
// the events are delivered here by hand.

#include "tests/window/WindowFixture.h"

#include "controls/WebBrowser.h"
#include "tests/window/WhiteSurface.h"

#include <gtest/gtest.h>

#include <exdispid.h>
#include <ole2.h>

#include <string>
#include <vector>

namespace {

// Edges rather than sizes: 200 wide and 150 high at (20, 30) in the host's client area. The layout
// test changes the margin and the width only, so this height of 150 carries over into the
// rectangle it expects.
constexpr RECT kArea{20, 30, 220, 180};

// What the host window was told about navigations.
struct HostLog {
    // Copies of the text behind wParam, because the test reads them after the message has been
    // handled.
    std::vector<std::wstring> beforeNavigate;
    int navigateComplete = 0;
    // The procedure that recordingHostProc replaced: messages are passed on to it, and it is put
    // back at the end of the test.
    WNDPROC previous = nullptr;
};
// Global because a window procedure is a plain function and the host's own data cannot carry the
// log. It outlives a single test, so a test that uses it must reset it first.
HostLog hostLog;

// Records the two navigation messages and passes every message on, those two included, so the host
// goes on working as usual. `hostLog.previous` must be set before the next message is dispatched.
LRESULT CALLBACK recordingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WebBrowser::kBeforeNavigateMessage)
        hostLog.beforeNavigate.emplace_back(reinterpret_cast<const wchar_t*>(wParam));
    else if (message == WebBrowser::kNavigateCompleteMessage)
        ++hostLog.navigateComplete;
    return CallWindowProcW(hostLog.previous, window, message, wParam, lParam);
}

class WebBrowserTest : public WindowFixture {
protected:
    // COM is initialised before the window opens, because the browser object is created while the
    // tree is being attached to it. The order cannot be swapped: without COM the control stays
    // empty, as the fixture-less case further down shows.
    void SetUp() override
    {
        WindowFixture::SetUp();
        // S_FALSE, for a thread that is already initialised, counts as success too and also needs
        // its own OleUninitialize; TearDown pairs it through this flag.
        m_oleReady = SUCCEEDED(OleInitialize(nullptr));
        ASSERT_TRUE(m_oleReady);
        auto tree = makeRoot(400, 300);
        root = tree.get();
        browser = &place<WebBrowser>(*root, kArea);
        // Moving the pointer hands over the tree but leaves the objects where they are, so `root`
        // and `browser` stay usable afterwards.
        host = open(std::make_unique<WindowImpl>(), std::move(tree), {100, 100});
        ASSERT_TRUE(host);
        ASSERT_TRUE(browser->browserWindow());
    }
    // Runs even when an assertion in SetUp failed, hence the flag. The windows close first so that
    // the browser's COM objects are let go while COM is still up on this thread.
    void TearDown() override
    {
        closeWindows();
        WindowFixture::TearDown();
        if (m_oleReady)
            OleUninitialize();
    }

    // Maps the child's screen rectangle into its parent's client area, treating the RECT as two
    // points. With a client area that starts at (100, 100) on the screen, {120, 130, 320, 280}
    // becomes {20, 30, 220, 180}.
    static RECT rectInHost(HWND child)
    {
        RECT area = windowRectOf(child);
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&area), 2);
        return area;
    }

    Grid* root = nullptr;
    WebBrowser* browser = nullptr;
    WindowImpl* host = nullptr;

private:
    bool m_oleReady = false;
};

TEST_F(WebBrowserTest, IsActivatedInPlaceAtTheControlsRectangleAndMovesWithIt)
{
    const HWND window = browser->browserWindow();
    EXPECT_TRUE(browser->inPlaceActive());
    EXPECT_EQ(GetParent(window), host->hwnd());
    // Waited for instead of checked at once, since the placement is posted and needs the message
    // queue to run.
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return rectInHost(window) == kArea; }));

    // The margin gives the new corner (60, 40). With the width of 150 and the unchanged height of
    // 150, the right edge is 60 + 150 = 210 and the bottom edge 40 + 150 = 190.
    browser->setRectAttr(AttrKeys::margin, 60, 40, 0, 0);
    browser->setIntAttr(AttrKeys::width, 150);
    host->updateLayout();
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return rectInHost(window) == RECT{60, 40, 210, 190}; }))
        << rectInHost(window).left << "," << rectInHost(window).top;
}

TEST_F(WebBrowserTest, LeavingTheTreeLetsGoOfTheBrowserAndEveryReference)
{
    // Read before the removal, because browserWindow() gives null afterwards.
    const HWND window = browser->browserWindow();
    // Holding the removed control keeps it alive, so its state after leaving the tree can still be
    // asked.
    std::unique_ptr<Control> removed = root->removeChild(*browser);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(browser->inPlaceActive());
    EXPECT_EQ(browser->browserWindow(), nullptr);
    // Zero means that the browser object has dropped every interface pointer it took from the
    // control; one still held would dangle after the reset below.
    EXPECT_EQ(browser->referenceCount(), 0);
    removed.reset();
    // A placement posted for the removed control finds it gone.
    host->updateLayout();
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return IsWindowVisible(host->hwnd()); }));
}

TEST_F(WebBrowserTest, ClosingItsWindowTakesTheBrowserDown)
{
    const HWND window = browser->browserWindow();
    // Leaves placement work in the queue: nothing is pumped between this call and the destruction
    // of the host.
    host->updateLayout();
    DestroyWindow(host->hwnd());
    EXPECT_FALSE(IsWindow(window));
    // Whatever was posted for the tree arrives after it is gone.
    const HWND survivor = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(survivor);
    // Posted messages come out in posting order, so once this one arrives, those posted earlier
    // for the vanished tree have been dispatched as well.
    PostMessageW(survivor, WM_APP, 0, 0);
    bool delivered = false;
    // The condition empties the queue itself because it has to look at each message before
    // dispatching it. `delivered` stays true once set, whatever follows in the same pass.
    EXPECT_TRUE(TestSupport::pumpUntil([&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            delivered = delivered || (message.hwnd == survivor && message.message == WM_APP);
            DispatchMessageW(&message);
        }
        return delivered;
    }));
    DestroyWindow(survivor);
}

// A thread without COM cannot create the browser object, as a machine
// without a usable one cannot: the control stays empty, draws nothing and
// leaves the tree and the window cleanly.
class WebBrowserWithoutBrowserObject : public WindowFixture {};

TEST_F(WebBrowserWithoutBrowserObject, StaysEmptyDrawsNothingAndGoesCleanly)
{
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    // The whole test rests on this: if COM were already set up on the thread, the browser object
    // could be created and the control would not be empty.
    ASSERT_EQ(CoGetApartmentType(&type, &qualifier), CO_E_NOTINITIALIZED) << "COM is set up on the test thread";
    auto tree = makeRoot(400, 300);
    Grid* root = tree.get();
    WebBrowser* browser = &place<WebBrowser>(*root, kArea);
    WindowImpl* host = open(std::make_unique<WindowImpl>(), std::move(tree), {100, 100});
    ASSERT_TRUE(host);
    EXPECT_EQ(browser->browserWindow(), nullptr);
    EXPECT_FALSE(browser->inPlaceActive());
    // No child window of any kind, so a half-built browser would show up here too.
    EXPECT_EQ(GetWindow(host->hwnd(), GW_CHILD), nullptr);
    EXPECT_EQ(browser->referenceCount(), 0);

    OffscreenSurface surface;
    ASSERT_TRUE(paintOnWhite(surface, *browser, 400, 300));
    int drawn = 0;
    // The mask drops the top byte, leaving only the colour: 0xFFFFFFFF and 0x00FFFFFF both count
    // as white, while 0x00FEFFFF counts as drawn.
    for (int i = 0; i < surface.width() * surface.height(); ++i)
        drawn += (surface.pixels()[i] & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(drawn, 0);

    // Layout places nothing; leaving the tree and closing the window are quiet.
    host->updateLayout();
    EXPECT_TRUE(TestSupport::pumpUntil([&] { return IsWindowVisible(host->hwnd()); }));
    std::unique_ptr<Control> removed = root->removeChild(*browser);
    // Asked before the reset, while the control still exists; the cast is needed because
    // removeChild returns the base type.
    EXPECT_EQ(static_cast<WebBrowser*>(removed.get())->referenceCount(), 0);
    removed.reset();
    DestroyWindow(host->hwnd());
}

TEST_F(WebBrowserTest, ContainerAnswersForItsInterfacesAndNoOthers)
{
    // IOleInPlaceFrame derives from IOleInPlaceUIWindow, yet asking for the base must be refused:
    // the container offers itself as a frame and gives no document window.
    const struct {
        IID iid;
        HRESULT answer;
    } cases[] = {
        {IID_IUnknown, S_OK},           {IID_IOleClientSite, S_OK},    {IID_IOleInPlaceSite, S_OK},
        {IID_IOleWindow, S_OK},         {IID_IOleInPlaceFrame, S_OK},  {IID_IDocHostUIHandler, S_OK},
        {DIID_DWebBrowserEvents2, S_OK}, {IID_IDispatch, S_OK},        {IID_IOleContainer, E_NOINTERFACE},
        {IID_IOleInPlaceUIWindow, E_NOINTERFACE},
    };
    IOleClientSite* site = browser;
    const LONG before = browser->referenceCount();
    for (const auto& c : cases) {
        // A non-null start value, so that a null afterwards proves the refusal cleared the
        // pointer.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(site->QueryInterface(c.iid, &object), c.answer);
        if (c.answer == S_OK) {
            ASSERT_NE(object, nullptr);
            // Gives back the reference that a successful query added; the comparison after the
            // loop fails if any query added more or fewer than one.
            static_cast<IUnknown*>(object)->Release();
        } else {
            EXPECT_EQ(object, nullptr);
        }
    }
    EXPECT_EQ(browser->referenceCount(), before);

    DOCHOSTUIINFO info{};
    ASSERT_EQ(browser->GetHostInfo(&info), S_OK);
    EXPECT_EQ(info.dwFlags, DWORD(DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_DISABLE_HELP_MENU | DOCHOSTUIFLAG_NO3DBORDER));
    EXPECT_EQ(browser->GetHostInfo(nullptr), E_INVALIDARG);

    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT position{}, clip{};
    OLEINPLACEFRAMEINFO frameInfo{};
    // The caller states the structure's size before the call, as OLE expects.
    frameInfo.cb = sizeof frameInfo;
    EXPECT_EQ(browser->GetWindowContext(&frame, &document, &position, &clip, nullptr), E_INVALIDARG);
    ASSERT_EQ(browser->GetWindowContext(&frame, &document, &position, &clip, &frameInfo), S_OK);
    // The cast picks the frame part of the control. With several interface bases, the address of
    // the object and that of the part may differ.
    EXPECT_EQ(frame, static_cast<IOleInPlaceFrame*>(browser));
    EXPECT_EQ(document, nullptr);
    RECT area{};
    browser->windowRect(area);
    // Position and clip are the same rectangle, so the browser may use the control's whole area
    // and nothing beyond it.
    EXPECT_EQ(position, area);
    EXPECT_EQ(clip, area);
    EXPECT_EQ(frameInfo.hwndFrame, host->hwnd());
    // The frame was handed out with a reference of its own, which the caller must release.
    frame->Release();
}

TEST_F(WebBrowserTest, EventsAreCheckedCancelDownloadsAndReachTheHostWindow)
{
    // Clears what an earlier run may have left, before the first message can be recorded.
    hostLog = {};
    hostLog.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host->hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingHostProc)));
    ASSERT_TRUE(hostLog.previous);

    // The test owns this string. The variants below only borrow it and are not cleared, so the
    // single SysFreeString at the end is the right count.
    BSTR address = SysAllocString(L"http://example.invalid/page");
    VARIANT addressValue{};
    addressValue.vt = VT_BSTR;
    addressValue.bstrVal = address;
    // One flag behind both argument lists, read after all the cases have run.
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // Reversed, as dispatch hands them over: cancel first.
    VARIANT navigation[7]{};
    navigation[0].vt = VT_BOOL | VT_BYREF;
    navigation[0].pboolVal = &cancel;
    // BeforeNavigate2 has seven parameters with the address second, so in reversed order it sits
    // at 7 - 2 = 5. The slots left alone stay VT_EMPTY.
    navigation[5].vt = VT_VARIANT | VT_BYREF;
    navigation[5].pvarVal = &addressValue;
    VARIANT download[2]{};
    download[0].vt = VT_BOOL | VT_BYREF;
    download[0].pboolVal = &cancel;
    download[1].vt = VT_BOOL;
    VARIANT wrongCancel[2]{};
    // A plain number where a by-reference flag belongs: the count of two is right, so only the
    // type check can refuse it.
    wrongCancel[0].vt = VT_I4;

    // The short case starts at `navigation + 1`, which drops the cancel slot and leaves six
    // arguments. The handler must see that from the count before it reads a slot; the cases with a
    // null array need the same care.
    const struct {
        const char* name;
        DISPID id;
        DISPPARAMS parameters;
        HRESULT answer;
    } cases[] = {
        {"before navigate", DISPID_BEFORENAVIGATE2, {navigation, nullptr, 7, 0}, S_OK},
        {"before navigate, one short", DISPID_BEFORENAVIGATE2, {navigation + 1, nullptr, 6, 0}, E_INVALIDARG},
        {"before navigate, none", DISPID_BEFORENAVIGATE2, {nullptr, nullptr, 0, 0}, E_INVALIDARG},
        {"download", DISPID_FILEDOWNLOAD, {download, nullptr, 2, 0}, S_OK},
        {"download, cancel not a flag", DISPID_FILEDOWNLOAD, {wrongCancel, nullptr, 2, 0}, E_INVALIDARG},
        {"download, none", DISPID_FILEDOWNLOAD, {nullptr, nullptr, 0, 0}, E_INVALIDARG},
        {"navigate complete", DISPID_NAVIGATECOMPLETE2, {nullptr, nullptr, 0, 0}, S_OK},
        {"anything else", DISPID_STATUSTEXTCHANGE, {nullptr, nullptr, 0, 0}, E_NOTIMPL},
    };
    DWebBrowserEvents2* sink = browser;
    for (const auto& c : cases) {
        // Invoke takes a pointer to non-const parameters, and the table is const.
        DISPPARAMS parameters = c.parameters;
        EXPECT_EQ(sink->Invoke(c.id, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr), c.answer)
            << c.name;
    }
    EXPECT_EQ(cancel, VARIANT_TRUE);
    // Three before-navigate events went in and only the well-formed one came through. It is
    // checked without pumping, so the host must have been told during Invoke itself; the
    // navigate-complete count is allowed to arrive later and is waited for.
    ASSERT_EQ(hostLog.beforeNavigate.size(), 1u);
    EXPECT_EQ(hostLog.beforeNavigate[0], L"http://example.invalid/page");
    EXPECT_TRUE(TestSupport::pumpUntil([] { return hostLog.navigateComplete == 1; }));

    // The host gets its own procedure back before the fixture closes it.
    SetWindowLongPtrW(host->hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostLog.previous));
    SysFreeString(address);
}

TEST_F(WebBrowserTest, TheFirstEventTakesOverTheDocumentViewUntilTheBrowserGoes)
{
    // Without its page engine the browser makes no document view; one made
    // here stands in for it. With no background brush it erases nothing and
    // says so.
    WNDCLASSW viewClass{};
    viewClass.lpfnWndProc = DefWindowProcW;
    viewClass.hInstance = GetModuleHandleW(nullptr);
    viewClass.lpszClassName = L"StandInDocumentView";
    RegisterClassW(&viewClass);
    // Made as a child of the browser's window, where the control can find it as it would a real
    // document view.
    const HWND view = CreateWindowExW(0, viewClass.lpszClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                                      browser->browserWindow(), nullptr, viewClass.hInstance, nullptr);
    ASSERT_TRUE(view);
    // Kept to tell whether the view has been taken over and, at the end, given back.
    const LONG_PTR ownProc = GetWindowLongPtrW(view, GWLP_WNDPROC);
    HDC dc = GetDC(view);
    EXPECT_EQ(SendMessageW(view, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
    DISPPARAMS none{};
    DWebBrowserEvents2* sink = browser;
    // An event that the sink otherwise answers with E_NOTIMPL is enough to trigger the takeover,
    // so the result is ignored here.
    sink->Invoke(DISPID_STATUSTEXTCHANGE, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
    EXPECT_NE(GetWindowLongPtrW(view, GWLP_WNDPROC), ownProc);
    // Erasing is left to the page.
    EXPECT_EQ(SendMessageW(view, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(view, dc);
    // Everything else still reaches the view's own procedure.
    SetWindowTextW(view, L"seen");
    // DefWindowProcW stores and returns the text, so it comes back only if both messages were
    // forwarded.
    wchar_t text[8]{};
    GetWindowTextW(view, text, 8);
    EXPECT_STREQ(text, L"seen");

    // The procedure goes back before the view goes.
    SetParent(view, host->hwnd());
    std::unique_ptr<Control> removed = root->removeChild(*browser);
    EXPECT_EQ(GetWindowLongPtrW(view, GWLP_WNDPROC), ownProc);
    // The window goes before its class, because a class with a living window cannot be
    // unregistered.
    DestroyWindow(view);
    UnregisterClassW(viewClass.lpszClassName, viewClass.hInstance);
}

} // namespace

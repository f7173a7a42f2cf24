/*
 * Checks a web address and opens it, first by asking the desktop shell over COM and otherwise from
 * this process. The lookup goes from the shell windows to the desktop's browser, its active view
 * and that view's automation object. A step that fails returns an empty owner, which ends as false
 * in openThroughDesktopShell and leads to the fallback. COM has to be initialised before the
 * lookup starts, which open does for the length of both attempts.
 */
#include "runtime/WebAddress.h"

#include "runtime/ComObjects.h"

#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != prefix[i])
            return false;
    return true;
}

// A BSTR for the lifetime of the object.
class ComString {
public:
    explicit ComString(const std::wstring& text) : m_text(SysAllocString(text.c_str())) {}
    ~ComString() { SysFreeString(m_text); }
    ComString(const ComString&) = delete;
    ComString& operator=(const ComString&) = delete;
    BSTR get() const { return m_text; }

private:
    BSTR m_text;
};

// `Interface` of `object`, owned; empty when it has none.
template <typename Interface>
UniqueComInterface<Interface> query(IUnknown* object, REFIID id)
{
    // QueryInterface hands back a counted reference, which the returned owner takes over; a null
    // object gives an empty owner.
    void* found = nullptr;
    if (!object || FAILED(object->QueryInterface(id, &found)))
        return {};
    return UniqueComInterface<Interface>(static_cast<Interface*>(found));
}

// The desktop's view of its folder, in the desktop shell's process: found
// through the shell windows and the desktop's browser.
UniqueComInterface<IShellView> desktopView()
{
    IShellWindows* windows = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                reinterpret_cast<void**>(&windows))))
        return {};
    // Each pointer gets its owner as soon as it is obtained, so the early returns below release
    // everything acquired so far.
    const UniqueComInterface<IShellWindows> windowsOwner(windows);
    VARIANT none;
    VariantInit(&none);
    long window = 0;
    IDispatch* desktop = nullptr;
    // Compared with S_OK because S_FALSE, the answer when no window is found, would also pass
    // SUCCEEDED.
    if (windows->FindWindowSW(&none, &none, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, &desktop) != S_OK)
        return {};
    const UniqueComInterface<IDispatch> desktopOwner(desktop);
    const auto services = query<IServiceProvider>(desktop, IID_IServiceProvider);
    IShellBrowser* browser = nullptr;
    if (!services
        || FAILED(services.get()->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(&browser))))
        return {};
    const UniqueComInterface<IShellBrowser> browserOwner(browser);
    IShellView* view = nullptr;
    if (FAILED(browser->QueryActiveShellView(&view)))
        return {};
    return UniqueComInterface<IShellView>(view);
}

// The shell automation object of the desktop's view, whose ShellExecute
// runs in the desktop shell.
UniqueComInterface<IShellDispatch2> desktopShell()
{
    const auto view = desktopView();
    IDispatch* background = nullptr;
    // SVGIO_BACKGROUND asks for the object of the view itself rather than of the items in it.
    if (!view || FAILED(view.get()->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(&background))))
        return {};
    const UniqueComInterface<IDispatch> backgroundOwner(background);
    const auto folderView = query<IShellFolderViewDual>(background, IID_IShellFolderViewDual);
    IDispatch* application = nullptr;
    if (!folderView || FAILED(folderView.get()->get_Application(&application)))
        return {};
    const UniqueComInterface<IDispatch> applicationOwner(application);
    return query<IShellDispatch2>(application, IID_IShellDispatch2);
}

bool openThroughDesktopShell(const std::wstring& address)
{
    const UniqueComInterface<IShellDispatch2> shell = desktopShell();
    if (!shell)
        return false;
    const ComString file(address);
    const ComString verb(L"open");
    VARIANT none;
    VariantInit(&none);
    VARIANT operation;
    VariantInit(&operation);
    operation.vt = VT_BSTR;
    // The variant only borrows the string: verb frees it, so VariantClear must not be called on
    // the variant, or it would be freed twice.
    operation.bstrVal = verb.get();
    VARIANT show;
    VariantInit(&show);
    show.vt = VT_I4;
    show.lVal = SW_SHOWNORMAL;
    // The empty variants stand for the arguments and the working folder, neither of which is
    // given.
    return SUCCEEDED(shell.get()->ShellExecute(file.get(), none, none, operation, show));
}

// The address itself, to whatever the system has for its scheme.
bool openHere(const std::wstring& address)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // A failure shows no error box and is reported through the return value alone.
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = address.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
}

} // namespace

namespace WebAddress {

bool isValid(std::wstring_view address)
{
    if (!startsWithNoCase(address, L"http://") && !startsWithNoCase(address, L"https://"))
        return false;
    return std::none_of(address.begin(), address.end(),
                        [](wchar_t c) { return c <= L' ' || c == L'"' || c == 0x7F; });
}

bool open(std::wstring_view address)
{
    if (!isValid(address))
        return false;
    const ComInitialization com;
    // Both ways of opening need text that ends in NUL, which the view does not promise.
    const std::wstring text(address);
    // The second attempt runs only when the first returned false, so an address the shell accepted
    // is not opened twice.
    return openThroughDesktopShell(text) || openHere(text);
}

} // namespace WebAddress

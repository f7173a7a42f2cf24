#include "LinkLabel.h"

#include "AttrKeys.h"
#include "EventId.h"
#include "IControlWindow.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>
#include <string>

namespace {

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::towlower(text[i]) != prefix[i])
            return false;
    return true;
}

} // namespace

LinkLabel::LinkLabel()
{
    setFlag(ControlFlag::MouseTransparent, false);
    addHandler(EventId::QueryCursor, this, Delegate::forEvent<&LinkLabel::onQueryCursor>());
    addHandler(EventId::LButtonDown, this, Delegate::forEvent<&LinkLabel::onLButtonDown>());
}

bool LinkLabel::isWebAddress(std::wstring_view address)
{
    if (!startsWithNoCase(address, L"http://") && !startsWithNoCase(address, L"https://"))
        return false;
    // A well-formed address has no blanks, quotes or control characters;
    // one that has them could add switches to the browser's command line.
    return std::none_of(address.begin(), address.end(),
                        [](wchar_t c) { return c <= L' ' || c == L'"' || c == 0x7F; });
}

void LinkLabel::onQueryCursor(Control*, Event* event)
{
    if (IControlWindow* host = window())
        host->setCursor(IDC_HAND);
    event->result = 1;
}

void LinkLabel::onLButtonDown(Control*, Event* event)
{
    event->result = 1;
    std::wstring_view address;
    if (!findTextAttr(AttrKeys::url, address) || !isWebAddress(address))
        return;
    // Opening the address is best effort: a failure is not reported.
    const std::wstring parameters(address);
    ShellExecuteW(nullptr, nullptr, L"iexplore", parameters.c_str(), nullptr, SW_SHOWNORMAL);
}

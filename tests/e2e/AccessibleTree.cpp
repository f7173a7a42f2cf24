/*
 * Walks a window's accessibility tree through IAccessible and hands each object below the client
 * object to a callback, a parent before its children. The entry function fetches and releases the
 * client object, which is itself not visited; the recursion releases each child after its whole
 * subtree is done.
 */
#include "tests/e2e/AccessibleTree.h"

namespace {

VARIANT childId(LONG id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

void walk(IAccessible* object, const std::function<void(IAccessible*, LONG, const std::wstring&)>& visit)
{
    // Stays 0 when the call fails, which ends this branch quietly.
    long count = 0;
    object->get_accChildCount(&count);
    // Child ids count from 1, as 0 is CHILDID_SELF.
    for (long i = 1; i <= count; ++i) {
        IDispatch* dispatch = nullptr;
        // Children without an object of their own are skipped.
        if (object->get_accChild(childId(i), &dispatch) != S_OK || !dispatch)
            continue;
        IAccessible* child = nullptr;
        dispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child));
        dispatch->Release();
        if (!child)
            continue;
        VARIANT role;
        VariantInit(&role);
        child->get_accRole(childId(CHILDID_SELF), &role);
        BSTR name = nullptr;
        child->get_accName(childId(CHILDID_SELF), &name);
        const std::wstring text = name ? std::wstring(name) : std::wstring();
        SysFreeString(name);
        // A role that is not a number is reported as 0.
        visit(child, role.vt == VT_I4 ? role.lVal : 0, text);
        walk(child, visit);
        child->Release();
    }
}

} // namespace

bool walkAccessibleTree(HWND window, const std::function<void(IAccessible*, LONG role, const std::wstring& name)>& visit)
{
    IAccessible* client = nullptr;
    if (AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible, reinterpret_cast<void**>(&client)) != S_OK
        || !client)
        return false;
    walk(client, visit);
    client->Release();
    return true;
}

#pragma once
// A window's accessibility tree as a screen reader in another process sees
// it (AccessibleObjectFromWindow on its client area). COM must be initialised.

#include <windows.h>

#include <oleacc.h>

#include <functional>
#include <string>

// Walks the tree depth first, as a tool lists it, calling `visit` with each
// object (valid for the call), its role and its name. False when the window
// gives no tree.
bool walkAccessibleTree(HWND window, const std::function<void(IAccessible*, LONG role, const std::wstring& name)>& visit);

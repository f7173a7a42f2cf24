// Self-registration exports of the demo COM modules. They make the
// registration that setup performs visible; the modules serve no objects.

#include "product/ComServer.h"

#include "product/ModulePath.h"
#include "runtime/UniqueHandle.h"

#include <olectl.h>

#include <string>

namespace {

HMODULE thisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&thisModule), &module);
    return module;
}

std::wstring classKeyPath() { return std::wstring(L"CLSID\\") + kServedClass.clsid; }

UniqueRegKey createKey(HKEY parent, const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return {};
    return UniqueRegKey(key);
}

bool setString(HKEY key, const wchar_t* name, const std::wstring& value)
{
    const DWORD bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) == ERROR_SUCCESS;
}

bool writeClassKeys(const std::wstring& serverPath)
{
    const UniqueRegKey classKey = createKey(HKEY_CLASSES_ROOT, classKeyPath());
    if (!classKey || !setString(classKey.get(), nullptr, kServedClass.name))
        return false;
    const UniqueRegKey server = createKey(classKey.get(), L"InprocServer32");
    return server && setString(server.get(), nullptr, serverPath) &&
           setString(server.get(), L"ThreadingModel", kServedClass.threadingModel);
}

bool deleteClassKeys()
{
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, classKeyPath().c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// A test that wants to see setup at the step of this registration holds it
// here while the event stays unsignalled; a test that went away lets go
// after 30 seconds.
void waitWhileRegistrationIsHeld()
{
    const UniqueHandle hold(OpenEventW(SYNCHRONIZE, FALSE, kHoldRegistrationEvent));
    if (hold)
        WaitForSingleObject(hold.get(), 30000);
}

} // namespace

STDAPI DllRegisterServer()
{
    waitWhileRegistrationIsHeld();
    const std::wstring path = modulePath(thisModule());
    if (!path.empty() && writeClassKeys(path))
        return S_OK;
    deleteClassKeys();
    return SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() { return deleteClassKeys() ? S_OK : SELFREG_E_CLASS; }

STDAPI DllGetClassObject(REFCLSID, REFIID, LPVOID* object)
{
    if (object)
        *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return S_OK; }

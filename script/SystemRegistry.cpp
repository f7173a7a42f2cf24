// The registry. A root argument is one of the predefined key numbers and is
// used as the key handle as it stands.

#include "script/ScriptValues.h"
#include "script/SystemFunctions.h"
#include "runtime/UniqueHandle.h"

#include <shlwapi.h>

#include <string>
#include <vector>

namespace {

// The longest string value read back, in characters, without its terminator.
constexpr DWORD kMaxStringCharacters = 32767;

HKEY rootArgument(lua_State* L)
{
    return reinterpret_cast<HKEY>(intptr_t(integerArgument(L, 1)));
}

// Readers ask for read access only, so that keys an administrator may read
// but not write still answer.
UniqueRegKey openForReading(lua_State* L)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(rootArgument(L), wideArgument(L, 2).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    return UniqueRegKey(key);
}

UniqueRegKey createForWriting(lua_State* L)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(rootArgument(L), wideArgument(L, 2).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return {};
    return UniqueRegKey(key);
}

// The text up to its first terminator; stored strings need not have one.
std::wstring_view storedText(const std::vector<wchar_t>& data, DWORD bytes)
{
    const std::wstring_view all(data.data(), bytes / sizeof(wchar_t));
    return all.substr(0, all.find(L'\0'));
}

void pushRoot(lua_State* L, const char* name, HKEY root)
{
    lua_pushinteger(L, lua_Integer(int32_t(reinterpret_cast<intptr_t>(root))));
    lua_setglobal(L, name);
}

bool isEmptyKey(HKEY root, const std::wstring& subkey)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    const UniqueRegKey key(opened);
    DWORD subkeys = 0;
    DWORD values = 0;
    return RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
               nullptr, nullptr, nullptr) == ERROR_SUCCESS
        && subkeys == 0 && values == 0;
}

} // namespace

namespace SystemFunctions {

int regQueryString(lua_State* L)
{
    const UniqueRegKey key = openForReading(L);
    if (!key)
        return 0;
    const std::wstring name = wideArgument(L, 3);
    std::vector<wchar_t> data(kMaxStringCharacters + 1);
    DWORD type = 0;
    DWORD bytes = DWORD(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return 0;
    const std::wstring_view text = storedText(data, bytes);
    if (text.size() > kMaxStringCharacters)
        return 0;
    pushWide(L, text);
    return 1;
}

int regQueryInteger(lua_State* L)
{
    const UniqueRegKey key = openForReading(L);
    if (!key)
        return 0;
    const std::wstring name = wideArgument(L, 3);
    int32_t value = 0;
    DWORD type = 0;
    DWORD bytes = sizeof(value);
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return 0;
    lua_pushinteger(L, lua_Integer(value));
    return 1;
}

int regWriteString(lua_State* L)
{
    const UniqueRegKey key = createForWriting(L);
    if (!key)
        return 0;
    const std::wstring name = wideArgument(L, 3);
    const std::wstring text = wideArgument(L, 4);
    RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   DWORD((text.size() + 1) * sizeof(wchar_t)));
    return 0;
}

int regWriteInteger(lua_State* L)
{
    const UniqueRegKey key = createForWriting(L);
    if (!key)
        return 0;
    const std::wstring name = wideArgument(L, 3);
    const int32_t value = int32_t(integerArgument(L, 4));
    RegSetValueExW(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    return 0;
}

int regDeleteValue(lua_State* L)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(rootArgument(L), wideArgument(L, 2).c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS)
        return 0;
    const UniqueRegKey key(opened);
    RegDeleteValueW(key.get(), wideArgument(L, 3).c_str());
    return 0;
}

int regDeleteSubKey(lua_State* L)
{
    const std::wstring subkey = wideArgument(L, 2);
    // An empty subkey would empty the whole root.
    if (!subkey.empty())
        SHDeleteKeyW(rootArgument(L), subkey.c_str());
    return 0;
}

// Removes a key only when nothing is left in it, neither values nor subkeys,
// so that a key someone else also uses stays.
int regDeleteEmptyKey(lua_State* L)
{
    const HKEY root = rootArgument(L);
    const std::wstring subkey = wideArgument(L, 2);
    if (!subkey.empty() && isEmptyKey(root, subkey))
        RegDeleteKeyW(root, subkey.c_str());
    return 0;
}

void registerRegistryRoots(lua_State* L)
{
    pushRoot(L, "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT);
    pushRoot(L, "HKEY_CURRENT_USER", HKEY_CURRENT_USER);
    pushRoot(L, "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE);
    pushRoot(L, "HKEY_USERS", HKEY_USERS);
}

} // namespace SystemFunctions

// Updates: the backup that rolls an update back, disk space, versions, and
// the programs that hold files.

#include "runtime/PackedArchive.h"
#include "script/ResourceView.h"
#include "script/RestartManager.h"
#include "script/ScriptValues.h"
#include "script/SystemFunctions.h"
#include "script/UpdateBackup.h"
#include "runtime/Utf8.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The running update of a script state lives in its registry, so that
// closing the state (the script ended or failed before it reported success)
// rolls the update back.
constexpr const char* kUpdateSlot = "vidora.update";

struct UpdateSlot {
    UpdateBackup* update;
};

int collectUpdate(lua_State* L)
{
    auto* slot = static_cast<UpdateSlot*>(lua_touserdata(L, 1));
    if (slot) {
        delete slot->update;
        slot->update = nullptr;
    }
    return 0;
}

UpdateSlot* updateSlot(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kUpdateSlot);
    auto* slot = static_cast<UpdateSlot*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return slot;
}

UpdateBackup* runningUpdate(lua_State* L)
{
    UpdateSlot* slot = updateSlot(L);
    return slot ? slot->update : nullptr;
}

UpdateSlot* createUpdateSlot(lua_State* L)
{
    auto* slot = static_cast<UpdateSlot*>(lua_newuserdata(L, sizeof(UpdateSlot)));
    slot->update = nullptr;
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, collectUpdate);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kUpdateSlot);
    return slot;
}

// Ends the running update, if any, with `finish`.
template <typename Finish>
int finishUpdate(lua_State* L, Finish finish)
{
    UpdateSlot* slot = updateSlot(L);
    const bool done = slot && slot->update && finish(*slot->update);
    if (slot) {
        delete slot->update;
        slot->update = nullptr;
    }
    lua_pushboolean(L, done);
    return 1;
}

// The nearest folder of `path` that exists: a folder about to be created
// lies on the volume of its nearest existing parent.
std::optional<ULARGE_INTEGER> freeBytesFor(std::wstring path)
{
    for (int depth = 0; depth < 64 && !path.empty(); ++depth) {
        ULARGE_INTEGER available{};
        if (GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr))
            return available;
        while (!path.empty() && (path.back() == L'\\' || path.back() == L'/'))
            path.pop_back();
        const size_t separator = path.find_last_of(L"\\/");
        if (separator == std::wstring::npos)
            return std::nullopt;
        path.resize(separator + 1);
    }
    return std::nullopt;
}

std::optional<std::vector<unsigned>> versionParts(const std::wstring& version)
{
    std::vector<unsigned> parts;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(version.find(L'.', start), version.size());
        if (end == start || end - start > 9)
            return std::nullopt;
        unsigned value = 0;
        for (size_t i = start; i < end; ++i) {
            if (version[i] < L'0' || version[i] > L'9')
                return std::nullopt;
            value = value * 10 + unsigned(version[i] - L'0');
        }
        parts.push_back(value);
        if (end == version.size())
            return parts;
        start = end + 1;
    }
}

std::vector<std::wstring> textsOfTable(lua_State* L, int index)
{
    std::vector<std::wstring> texts;
    if (!lua_istable(L, index))
        return texts;
    for (int i = 1;; ++i) {
        lua_rawgeti(L, index, i);
        const bool isText = lua_isstring(L, -1);
        if (isText)
            texts.push_back(toWide(lua_tostring(L, -1)));
        lua_pop(L, 1);
        if (!isText)
            return texts;
    }
}

} // namespace

namespace SystemFunctions {

int beginUpdate(lua_State* L)
{
    UpdateSlot* slot = updateSlot(L);
    if (!slot)
        slot = createUpdateSlot(L);
    if (slot->update) {
        lua_pushboolean(L, false);
        return 1;
    }
    slot->update = UpdateBackup::begin(wideArgument(L, 1)).release();
    lua_pushboolean(L, slot->update != nullptr);
    return 1;
}

int backUpFile(lua_State* L)
{
    UpdateBackup* update = runningUpdate(L);
    lua_pushboolean(L, update && update->backUp(wideArgument(L, 1)));
    return 1;
}

// A list of paths backed up with one journal flush: how many of them, from
// the first on, were backed up before one could not be.
int backUpFiles(lua_State* L)
{
    UpdateBackup* update = runningUpdate(L);
    lua_pushinteger(L, update ? lua_Integer(update->backUp(textsOfTable(L, 1))) : 0);
    return 1;
}

int recordComServer(lua_State* L)
{
    UpdateBackup* update = runningUpdate(L);
    lua_pushboolean(L, update && update->recordComServer(wideArgument(L, 1)));
    return 1;
}

int rollbackUpdate(lua_State* L)
{
    return finishUpdate(L, [](UpdateBackup& update) { return update.rollback(); });
}

int commitUpdate(lua_State* L)
{
    return finishUpdate(L, [](UpdateBackup& update) { return update.commit(); });
}

int getFreeDiskSpace(lua_State* L)
{
    const std::optional<ULARGE_INTEGER> available = freeBytesFor(wideArgument(L, 1));
    if (!available)
        return 0;
    lua_pushnumber(L, lua_Number(available->QuadPart));
    return 1;
}

// The unpacked size of every entry of a packed archive resource, by name
// ("/" between folders); nothing when there is no such archive.
int getArchiveEntries(lua_State* L)
{
    const ResourceView data(wideArgument(L, 1));
    if (!data.data())
        return 0;
    const PackedArchive archive = PackedArchive::open(data.data(), data.size());
    lua_createtable(L, 0, int(archive.entries().size()));
    for (const auto& [name, entry] : archive.entries()) {
        pushWide(L, name);
        lua_pushnumber(L, lua_Number(entry.unpackedLength ? entry.unpackedLength : entry.storedLength));
        lua_settable(L, -3);
    }
    return 1;
}

// -1, 0 or 1 as the first dotted version is older than, the same as or
// newer than the second, part by part as numbers (missing parts are 0);
// nothing when either is not such a version.
int compareVersions(lua_State* L)
{
    const std::optional<std::vector<unsigned>> a = versionParts(wideArgument(L, 1));
    const std::optional<std::vector<unsigned>> b = versionParts(wideArgument(L, 2));
    if (!a || !b)
        return 0;
    for (size_t i = 0; i < std::max(a->size(), b->size()); ++i) {
        const unsigned x = i < a->size() ? (*a)[i] : 0;
        const unsigned y = i < b->size() ? (*b)[i] : 0;
        if (x != y) {
            lua_pushinteger(L, x < y ? -1 : 1);
            return 1;
        }
    }
    lua_pushinteger(L, 0);
    return 1;
}

int getProgramsHolding(lua_State* L)
{
    const std::optional<std::vector<std::wstring>> programs = RestartManager::programsHolding(textsOfTable(L, 1));
    if (!programs)
        return 0;
    lua_createtable(L, int(programs->size()), 0);
    for (size_t i = 0; i < programs->size(); ++i) {
        pushWide(L, (*programs)[i]);
        lua_rawseti(L, -2, int(i + 1));
    }
    return 1;
}

} // namespace SystemFunctions

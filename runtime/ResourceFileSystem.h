#pragma once
// FileSystem over the executable's own "_NorvikResc" resources.

#include "runtime/FileSystem.h"

#include <windows.h>

#include <map>
#include <string>

class ResourceFileSystem final : public FileSystem {
public:
    explicit ResourceFileSystem(HMODULE module = GetModuleHandleW(nullptr)) : m_module(module) {}

    void registerName(std::wstring name, int id) { m_names.insert_or_assign(std::move(name), id); }

    uint8_t* read(std::wstring_view name, size_t* size) override;
    void release(void* buffer) override;
    // Resources are mapped with the image, which stays loaded: no copy.
    const uint8_t* view(std::wstring_view name, size_t* size) override;
    void releaseView(const uint8_t*) override {}

private:
    int idOf(std::wstring_view name) const;
    const uint8_t* locate(std::wstring_view name, size_t* size) const;

    std::map<std::wstring, int, std::less<>> m_names;
    HMODULE m_module;
};

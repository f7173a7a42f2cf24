#pragma once
// Named resources read from files, installed as activeFileSystem while it
// lives: the tests hand the markup system archives built on the host.

#include "runtime/FileSystem.h"

#include <map>
#include <string>
#include <string_view>

class LoaderFileSystem final : public FileSystem {
public:
    LoaderFileSystem();
    ~LoaderFileSystem() override;
    LoaderFileSystem(const LoaderFileSystem&) = delete;
    LoaderFileSystem& operator=(const LoaderFileSystem&) = delete;

    void map(std::wstring name, std::wstring path) { m_paths[std::move(name)] = std::move(path); }

    uint8_t* read(std::wstring_view name, size_t* size) override;
    void release(void* buffer) override { std::free(buffer); }

private:
    std::map<std::wstring, std::wstring, std::less<>> m_paths;
    FileSystem* m_previous;
};

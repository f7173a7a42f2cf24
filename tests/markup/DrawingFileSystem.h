#pragma once
// Named resources from memory, installed as activeFileSystem while it lives;
// and the packed archives of stored entries that tests hand to it.

#include "runtime/FileSystem.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class DrawingFileSystem final : public FileSystem {
public:
    DrawingFileSystem();
    ~DrawingFileSystem() override;
    DrawingFileSystem(const DrawingFileSystem&) = delete;
    DrawingFileSystem& operator=(const DrawingFileSystem&) = delete;

    void put(std::wstring name, std::vector<uint8_t> bytes) { m_resources[std::move(name)] = std::move(bytes); }

    uint8_t* read(std::wstring_view name, size_t* size) override;
    void release(void* buffer) override;

    // A packed archive whose entries are stored as they are.
    static std::vector<uint8_t> archive(const std::map<std::wstring, std::vector<uint8_t>>& entries);

private:
    std::map<std::wstring, std::vector<uint8_t>, std::less<>> m_resources;
    FileSystem* m_previous;
};

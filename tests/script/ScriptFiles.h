#pragma once
// A FileSystem of in-memory scripts that a test installs as activeFileSystem
// for its lifetime.

#include "runtime/FileSystem.h"

#include <map>
#include <string>

class ScriptFiles final : public FileSystem {
public:
    ScriptFiles();
    ~ScriptFiles() override;
    ScriptFiles(const ScriptFiles&) = delete;
    ScriptFiles& operator=(const ScriptFiles&) = delete;

    void add(std::wstring name, std::string text) { m_files.insert_or_assign(std::move(name), std::move(text)); }

    uint8_t* read(std::wstring_view name, size_t* size) override;
    void release(void* buffer) override;

private:
    std::map<std::wstring, std::string, std::less<>> m_files;
    FileSystem* m_previous;
};

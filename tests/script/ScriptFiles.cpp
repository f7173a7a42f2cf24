/*
 * Serves scripts from memory by standing in as activeFileSystem and puts the previous one back at
 * the end, so nested instances must end in reverse order.
 */
#include "tests/script/ScriptFiles.h"

#include <cstring>

ScriptFiles::ScriptFiles() : m_previous(activeFileSystem)
{
    activeFileSystem = this;
}

ScriptFiles::~ScriptFiles()
{
    activeFileSystem = m_previous;
}

uint8_t* ScriptFiles::read(std::wstring_view name, size_t* size)
{
    const auto it = m_files.find(name);
    if (it == m_files.end())
        return nullptr;
    const std::string& text = it->second;
    // The four extra zero bytes terminate the text and keep an empty script's buffer distinct from
    // the null of a missing one.
    auto* buffer = static_cast<uint8_t*>(std::calloc(text.size() + 4, 1));
    if (!buffer)
        return nullptr;
    std::memcpy(buffer, text.data(), text.size());
    if (size)
        *size = text.size();
    return buffer;
}

void ScriptFiles::release(void* buffer)
{
    std::free(buffer);
}

/*
 * Serves byte vectors by name through activeFileSystem and builds packed archives for them. Each
 * read hands out a fresh copy, which goes back through release. The constructor remembers the file
 * system it replaces, so nested instances must end in reverse order.
 */
#include "tests/markup/DrawingFileSystem.h"

#include "runtime/ArchiveFormat.h"

#include <cstdlib>
#include <cstring>

DrawingFileSystem::DrawingFileSystem() : m_previous(activeFileSystem)
{
    activeFileSystem = this;
}

DrawingFileSystem::~DrawingFileSystem()
{
    activeFileSystem = m_previous;
}

uint8_t* DrawingFileSystem::read(std::wstring_view name, size_t* size)
{
    auto found = m_resources.find(name);
    if (found == m_resources.end())
        return nullptr;
    const std::vector<uint8_t>& bytes = found->second;
    // Four zero bytes follow the content, so even an empty resource gets a real buffer and text is
    // terminated.
    auto* buffer = static_cast<uint8_t*>(std::calloc(bytes.size() + 4, 1));
    if (!bytes.empty())
        std::memcpy(buffer, bytes.data(), bytes.size());
    *size = bytes.size();
    return buffer;
}

void DrawingFileSystem::release(void* buffer)
{
    std::free(buffer);
}

std::vector<uint8_t> DrawingFileSystem::archive(const std::map<std::wstring, std::vector<uint8_t>>& entries)
{
    using namespace ArchiveFormat;
    std::vector<uint8_t> out;
    std::vector<uint32_t> offsets;
    // Contents come first, then the directory. Entries of 3 and 5 bytes get offsets 0 and 3, and
    // the directory starts at 8. Both loops walk the same sorted map, which keeps offsets[index]
    // matched to its name.
    for (const auto& [name, bytes] : entries) {
        offsets.push_back(uint32_t(out.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    const uint32_t directoryOffset = uint32_t(out.size());
    size_t index = 0;
    for (const auto& [name, bytes] : entries) {
        const size_t units = name.size() + 1;
        const size_t length = kRecordHeaderSize + units * 2;
        const size_t at = out.size();
        out.resize(at + length);
        // Taken after the resize, which may move the buffer.
        uint8_t* record = out.data() + at;
        writeU32(record, uint32_t(length));
        writeU32(record + 4, offsets[index++]);
        writeU32(record + 8, uint32_t(bytes.size()));
        writeU32(record + 12, 0);
        uint8_t* field = record + kRecordHeaderSize;
        for (size_t i = 0; i < name.size(); ++i) {
            field[i * 2] = uint8_t(name[i]);
            field[i * 2 + 1] = uint8_t(name[i] >> 8);
        }
        maskNameField(field, units);
    }
    out.resize(out.size() + 8, 0);
    writeU32(out.data() + out.size() - 4, directoryOffset ^ kNameMask);
    return out;
}

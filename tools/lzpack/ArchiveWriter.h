#pragma once
// Builds a packed archive in memory: entry blocks first, then the directory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LzmaSettings {
    uint32_t preset = 6;          // 0..9, optionally | LZMA_PRESET_EXTREME
    uint32_t dictionarySize = 0;  // 0: the preset's
};

class ArchiveWriter {
public:
    // The reader takes 32-bit offsets; stay well inside them.
    static constexpr size_t kMaxArchiveBytes = 0x7FFFFFFF;

    // `name` is UTF-16 with "/" separators; false when it is empty or too
    // long, or the archive would grow past kMaxArchiveBytes. A compressed
    // block comes from compressBlock.
    bool addStored(std::u16string name, const std::vector<uint8_t>& bytes);
    bool addCompressed(std::u16string name, const std::vector<uint8_t>& block, uint32_t unpackedLength);

    std::vector<uint8_t> finish() const;

    // 5 property bytes + raw LZMA1 stream; empty on encoder failure.
    static std::vector<uint8_t> compressBlock(const std::vector<uint8_t>& bytes, const LzmaSettings& settings);

private:
    struct Record {
        std::u16string name;
        uint32_t dataOffset;
        uint32_t storedLength;
        uint32_t unpackedLength;
    };
    bool appendBlock(std::u16string name, const std::vector<uint8_t>& block, uint32_t unpackedLength);

    std::vector<uint8_t> m_data;
    std::vector<Record> m_records;
};

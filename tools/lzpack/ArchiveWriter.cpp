/*
 * Gathers entry blocks into one growing buffer and records where each begins, so that finish can
 * lay the directory behind them and close with a trailer pointing at its first record. Data to be
 * compressed goes through compressBlock first, and the caller passes that block on with its
 * unpacked length; stored data goes in as it is. finish works on a copy of the buffer, so it
 * leaves the writer unchanged.
 */
#include "tools/lzpack/ArchiveWriter.h"

#include "runtime/ArchiveFormat.h"

#include <lzma.h>

#include <algorithm>

using namespace ArchiveFormat;

bool ArchiveWriter::appendBlock(std::u16string name, const std::vector<uint8_t>& block, uint32_t unpackedLength)
{
    // The + 1 counts the terminating zero. Both checks come before any change, so a refused entry
    // leaves the writer as it was.
    if (name.empty() || name.size() + 1 > kMaxNameUnits)
        return false;
    if (m_data.size() + block.size() > kMaxArchiveBytes)
        return false;
    // The offset is the buffer's size before the block goes in, so the record must be made before
    // the insert.
    m_records.push_back({std::move(name), uint32_t(m_data.size()), uint32_t(block.size()), unpackedLength});
    m_data.insert(m_data.end(), block.begin(), block.end());
    return true;
}

bool ArchiveWriter::addStored(std::u16string name, const std::vector<uint8_t>& bytes)
{
    // An unpacked length of 0 marks the entry as stored.
    return appendBlock(std::move(name), bytes, 0);
}

bool ArchiveWriter::addCompressed(std::u16string name, const std::vector<uint8_t>& block, uint32_t unpackedLength)
{
    return appendBlock(std::move(name), block, unpackedLength);
}

std::vector<uint8_t> ArchiveWriter::finish() const
{
    std::vector<uint8_t> out = m_data;
    const uint32_t directoryOffset = uint32_t(out.size());
    for (const Record& r : m_records) {
        const size_t units = r.name.size() + 1;
        // A three-unit name such as "a/b" takes four units with its terminator, so its record is
        // the header plus 8 bytes.
        const size_t length = kRecordHeaderSize + units * 2;
        const size_t at = out.size();
        out.resize(at + length);
        // Taken only after the resize, which may move the buffer. The resize also zero-fills, so
        // the name's terminator is already in place.
        uint8_t* p = out.data() + at;
        writeU32(p, uint32_t(length));
        writeU32(p + 4, r.dataOffset);
        writeU32(p + 8, r.storedLength);
        writeU32(p + 12, r.unpackedLength);
        uint8_t* field = p + kRecordHeaderSize;
        for (size_t i = 0; i < r.name.size(); ++i) {
            field[i * 2] = uint8_t(r.name[i]);
            field[i * 2 + 1] = uint8_t(r.name[i] >> 8);
        }
        maskNameField(field, units);
    }
    // The trailer is four zero bytes, then the directory offset XORed with kNameMask. With no
    // entries the archive is these 8 bytes alone.
    out.resize(out.size() + 8, 0);
    writeU32(out.data() + out.size() - 4, directoryOffset ^ kNameMask);
    return out;
}

std::vector<uint8_t> ArchiveWriter::compressBlock(const std::vector<uint8_t>& bytes, const LzmaSettings& settings)
{
    lzma_options_lzma options;
    // This call returns true when the preset is not supported.
    if (lzma_lzma_preset(&options, settings.preset))
        return {};
    if (settings.dictionarySize)
        options.dict_size = settings.dictionarySize;
    // The decoder allocates the whole dictionary: never ask for more than the
    // entry needs, so that small entries unpack without large allocations.
    options.dict_size = std::clamp<uint32_t>(options.dict_size, LZMA_DICT_SIZE_MIN,
                                             std::max<uint32_t>(LZMA_DICT_SIZE_MIN, uint32_t(bytes.size())));
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    // A raw LZMA1 stream has no header, so the properties a decoder needs are put in front of it.
    std::vector<uint8_t> block(kLzmaPropsSize);
    if (lzma_properties_encode(filters, block.data()) != LZMA_OK)
        return {};

    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return {};
    block.resize(kLzmaPropsSize + bytes.size() + bytes.size() / 2 + 4096);
    stream.next_in = bytes.data();
    stream.avail_in = bytes.size();
    stream.next_out = block.data() + kLzmaPropsSize;
    stream.avail_out = block.size() - kLzmaPropsSize;
    lzma_ret ret;
    do {
        ret = lzma_code(&stream, LZMA_FINISH);
        // Output is full but the encoder is not done: double the block and continue behind the
        // used part. next_out is set again because resize may move the data.
        if (ret == LZMA_OK && stream.avail_out == 0) {
            const size_t used = block.size();
            block.resize(used * 2);
            stream.next_out = block.data() + used;
            stream.avail_out = block.size() - used;
        }
    } while (ret == LZMA_OK);
    // Counts the property bytes too, since only the unused tail is subtracted.
    const size_t produced = block.size() - stream.avail_out;
    lzma_end(&stream);
    if (ret != LZMA_STREAM_END)
        return {};
    block.resize(produced);
    return block;
}

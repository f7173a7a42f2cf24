/*
 * Indexes a packed archive held in memory and unpacks its entries. open finds the directory
 * through the masked offset in the trailer, checks each record against the buffer and stores the
 * good ones by name. The extract methods rely on those checks and read entry data without testing
 * bounds again, so entries must come from the same archive.
 */
#include "runtime/PackedArchive.h"

#include "runtime/ArchiveFormat.h"
#include "runtime/LzmaDecoder.h"
#include "runtime/LzmaStream.h"

#include <cstdlib>

using namespace ArchiveFormat;

namespace {

// The name up to its NUL, or empty when the field has none or starts with it.
std::wstring unmaskedName(const uint8_t* field, size_t units)
{
    // Holds kMaxNameUnits UTF-16 units; the caller must check the count before calling. Unmasking
    // a copy leaves the archive buffer unchanged.
    uint8_t scratch[kMaxNameUnits * 2];
    std::memcpy(scratch, field, units * 2);
    maskNameField(scratch, units);
    std::wstring name;
    for (size_t i = 0; i < units; ++i) {
        wchar_t unit = wchar_t(scratch[i * 2] | scratch[i * 2 + 1] << 8);
        if (unit == 0)
            return name;
        name.push_back(unit);
    }
    return {};
}

bool dataFits(const PackedArchive::Entry& e, size_t limit)
{
    // Subtracting instead of adding avoids overflow: with limit 100, offset 90 and stored length
    // 20, 20 exceeds the remaining 10 and the entry is refused.
    if (e.dataOffset > limit || e.storedLength > limit - e.dataOffset)
        return false;
    return e.unpackedLength == 0 || e.storedLength >= kLzmaPropsSize;
}

} // namespace

PackedArchive PackedArchive::open(const void* buffer, size_t size)
{
    PackedArchive archive;
    archive.m_buffer = static_cast<const uint8_t*>(buffer);
    if (!buffer || size < kTrailerSize)
        return archive;

    const uint8_t* base = archive.m_buffer;
    const size_t end = size - kTrailerSize;
    size_t pos = readU32(base + end) ^ kNameMask;
    bool dropped = false;
    // The first test keeps the subtraction from wrapping; the second leaves room for a length
    // word.
    while (pos <= end && end - pos >= 4) {
        const uint32_t length = readU32(base + pos);
        if (length == 0) {
            archive.m_intact = !dropped;
            break;
        }
        // The minimum length also guarantees that pos moves forward, so the walk ends.
        if (length < kRecordHeaderSize || length > end - pos)
            break;
        // A record of 24 bytes has 8 left after its header, which is 4 units including the NUL.
        const size_t units = (length - kRecordHeaderSize) / 2;
        Entry entry{readU32(base + pos + 4), readU32(base + pos + 8), readU32(base + pos + 12)};
        std::wstring name;
        if (units >= 1 && units <= kMaxNameUnits && dataFits(entry, end))
            name = unmaskedName(base + pos + kRecordHeaderSize, units);
        // A bad record is skipped but remembered, so intact() turns false while the later records
        // stay usable. A repeated name replaces the earlier entry.
        if (name.empty())
            dropped = true;
        else
            archive.m_entries.insert_or_assign(std::move(name), entry);
        pos += length;
    }
    return archive;
}

const PackedArchive::Entry* PackedArchive::find(std::wstring_view name) const
{
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

uint8_t* PackedArchive::extract(std::wstring_view name, size_t* size) const
{
    const Entry* entry = find(name);
    if (!entry)
        return nullptr;
    const uint8_t* block = m_buffer + entry->dataOffset;
    // An unpacked length of 0 marks a stored entry, whose size is its stored length.
    const size_t length = entry->unpackedLength ? entry->unpackedLength : entry->storedLength;
    // One spare byte keeps malloc(0) from meaning failure for empty entries.
    auto* out = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    if (!out)
        return nullptr;
    if (entry->unpackedLength == 0) {
        std::memcpy(out, block, length);
    } else if (!LzmaStream::decodeRaw(block, entry->storedLength, out, length)) {
        std::free(out);
        return nullptr;
    }
    if (size)
        *size = length;
    return out;
}

bool PackedArchive::extractInPieces(std::wstring_view name, uint8_t* window, size_t windowLength,
                                    const LzmaStream::Sink& sink) const
{
    const Entry* entry = find(name);
    if (!entry)
        return false;
    LzmaDecoder decoder;
    return extractInPieces(*entry, decoder, window, windowLength, sink);
}

bool PackedArchive::extractInPieces(const Entry& entry, LzmaDecoder& decoder, uint8_t* window, size_t windowLength,
                                    const LzmaStream::Sink& sink) const
{
    const uint8_t* block = m_buffer + entry.dataOffset;
    // A stored entry reaches the sink in a single call, even when it is larger than the window or
    // empty.
    if (entry.unpackedLength == 0)
        return sink(block, entry.storedLength);
    return decoder.decodeInPieces(block, entry.storedLength, entry.unpackedLength, window, windowLength, sink);
}

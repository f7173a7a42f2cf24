#pragma once
// Read-only index over a packed archive buffer. The index does not own the
// buffer: it must stay valid and unchanged while the index is used.

#include "runtime/LzmaStream.h"

class LzmaDecoder;

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class PackedArchive {
public:
    struct Entry {
        uint32_t dataOffset = 0;
        uint32_t storedLength = 0;
        uint32_t unpackedLength = 0; // 0: stored as is
    };

    PackedArchive() = default;

    // Records that do not fit the buffer, or whose name is empty, unterminated
    // or longer than the format allows, are dropped; the walk stops at the
    // first record whose length cannot be trusted.
    static PackedArchive open(const void* buffer, size_t size);

    // A new malloc'd buffer with the unpacked bytes (free it with free), or
    // null when the entry is missing, damaged or does not decode to its full
    // unpacked length. The buffer carries no terminator.
    uint8_t* extract(std::wstring_view name, size_t* size = nullptr) const;

    // Hands the unpacked bytes of the entry to `sink` in order, a compressed
    // entry in pieces of at most `windowLength` decoded through `window`, a
    // stored one straight from the buffer. False when the entry is missing,
    // damaged, does not decode to its full length, or the sink said stop.
    bool extractInPieces(std::wstring_view name, uint8_t* window, size_t windowLength,
                         const LzmaStream::Sink& sink) const;
    // The same for an entry of this archive, decoded by `decoder`.
    bool extractInPieces(const Entry& entry, LzmaDecoder& decoder, uint8_t* window, size_t windowLength,
                         const LzmaStream::Sink& sink) const;

    // True when the directory ended at its terminator and no record was dropped.
    bool intact() const { return m_intact; }

    const Entry* find(std::wstring_view name) const;
    const std::map<std::wstring, Entry, std::less<>>& entries() const { return m_entries; }
    const uint8_t* buffer() const { return m_buffer; }

private:
    const uint8_t* m_buffer = nullptr;
    std::map<std::wstring, Entry, std::less<>> m_entries;
    bool m_intact = false;
};

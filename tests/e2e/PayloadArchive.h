#pragma once
// The payload archive packed into the installer (program.lz), to compare an
// installation with it byte for byte.

#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"

#include <string>
#include <vector>

class PayloadArchive {
public:
    // Reads the archive file at `path`; ok() tells whether it was readable.
    explicit PayloadArchive(const std::wstring& path);

    bool ok() const { return m_ok; }
    // Entry names with backslashes, as they lie under an install folder.
    std::vector<std::wstring> names() const;
    // What the entries unpack to, together.
    uint64_t unpackedBytes() const;
    // The entries that `folder` (ending with a backslash) lacks or holds with
    // other bytes; empty when the installation matches the archive.
    std::vector<std::wstring> mismatches(const std::wstring& folder) const;
    // Writes every entry under `folder` (ending with a backslash), as an
    // earlier installation left them; true when all were written.
    bool extractTo(const std::wstring& folder) const;

private:
    std::vector<uint8_t> m_bytes;
    PackedArchive m_archive;
    bool m_ok = false;
};

#pragma once
// Unpacks archive entries to files, one after another, keeping its decoder
// and window from one entry to the next.

#include "runtime/LzmaDecoder.h"
#include "runtime/PackedArchive.h"
#include "script/TemporaryFile.h"

#include <atomic>
#include <memory>
#include <string>

class EntryExtractor {
public:
    // Files that replace existing ones are written in `stagingFolder` (with
    // its trailing separator) when it is not empty. Once `stop` is set, an
    // entry being written fails and leaves its target as it was.
    explicit EntryExtractor(const PackedArchive& archive, std::wstring stagingFolder = {},
                            const std::atomic<bool>* stop = nullptr);

    // Writes the entry `entryName` ("\" and "/" both separate folders) to
    // `target`, whose folder must exist, so that the target is only ever
    // whole: as it was, or the complete entry. A read-only target is
    // replaced. False when the entry is missing, the file could not be
    // written in full or the extractor was stopped.
    bool extract(std::wstring entryName, const std::wstring& target);

    // The same, up to the last step: the complete file, not yet in place
    // (commit it, or let it go to leave the target as it was); null on
    // failure.
    std::unique_ptr<TemporaryFile> write(std::wstring entryName, const std::wstring& target);

private:
    bool writeEntry(const PackedArchive::Entry& entry, TemporaryFile& file);

    const PackedArchive& m_archive;
    std::wstring m_stagingFolder;
    const std::atomic<bool>* m_stop;
    LzmaDecoder m_decoder;
    std::unique_ptr<uint8_t[]> m_window;
};

#include "script/EntryExtractor.h"

#include <algorithm>
#include <new>

namespace {

// Each pool thread holds one. Large enough that writes cost little per byte
// (under Wine 64 KB writes unpack as fast as 256 KB ones), small enough to
// stay in the processor's cache between decoding and writing.
constexpr size_t kWindowBytes = 64 * 1024;

} // namespace

EntryExtractor::EntryExtractor(const PackedArchive& archive, std::wstring stagingFolder,
                               const std::atomic<bool>* stop)
    : m_archive(archive), m_stagingFolder(std::move(stagingFolder)), m_stop(stop)
{
}

// Decodes the entry piece by piece straight into the file, so that no entry
// is ever held whole in memory.
bool EntryExtractor::writeEntry(const PackedArchive::Entry& entry, TemporaryFile& file)
{
    if (!m_window)
        m_window.reset(new (std::nothrow) uint8_t[kWindowBytes]);
    if (!m_window)
        return false;
    const size_t windowLength = std::clamp<size_t>(entry.unpackedLength, 1, kWindowBytes);
    return m_archive.extractInPieces(entry, m_decoder, m_window.get(), windowLength,
                                     [&](const uint8_t* piece, size_t length) {
                                         return !(m_stop && *m_stop) && file.write(piece, length);
                                     });
}

std::unique_ptr<TemporaryFile> EntryExtractor::write(std::wstring entryName, const std::wstring& target)
{
    std::replace(entryName.begin(), entryName.end(), L'\\', L'/');
    const PackedArchive::Entry* entry = m_archive.find(entryName);
    if (!entry || (m_stop && *m_stop))
        return nullptr;
    std::unique_ptr<TemporaryFile> file(new (std::nothrow) TemporaryFile(target, m_stagingFolder));
    if (!file || !file->valid() || !writeEntry(*entry, *file))
        return nullptr;
    return file;
}

bool EntryExtractor::extract(std::wstring entryName, const std::wstring& target)
{
    const std::unique_ptr<TemporaryFile> file = write(std::move(entryName), target);
    return file && file->commit();
}

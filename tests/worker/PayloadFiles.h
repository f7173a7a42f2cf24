#pragma once
// A FileSystem that serves named resources from files on disk, installed as
// activeFileSystem for its lifetime. It counts what is read and given back,
// which tells when a worker has finished with its script and archive.

#include "runtime/FileSystem.h"

#include <atomic>
#include <map>
#include <string>

class PayloadFiles final : public FileSystem {
public:
    PayloadFiles();
    ~PayloadFiles() override;
    PayloadFiles(const PayloadFiles&) = delete;
    PayloadFiles& operator=(const PayloadFiles&) = delete;

    void add(std::wstring name, std::wstring path) { m_paths.insert_or_assign(std::move(name), std::move(path)); }

    // Any thread: read each time, so a file changed on disk is served anew.
    uint8_t* read(std::wstring_view name, size_t* size) override;
    void release(void* buffer) override;
    // A read-only mapping of the file, as the image maps its own resources.
    const uint8_t* view(std::wstring_view name, size_t* size) override;
    void releaseView(const uint8_t* bytes) override;

    // Forgets earlier reads; call while no worker runs.
    void resetCounts() { m_reads = 0; }
    // True once something was read since resetCounts and every buffer is back.
    bool allReleased() const { return m_reads > 0 && m_outstanding == 0; }

private:
    const std::wstring* pathOf(std::wstring_view name) const;
    void countRead();
    void countRelease();

    std::map<std::wstring, std::wstring, std::less<>> m_paths;
    std::atomic<int> m_reads{0};
    std::atomic<int> m_outstanding{0};
    FileSystem* m_previous;
};

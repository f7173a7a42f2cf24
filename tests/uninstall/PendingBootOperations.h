#pragma once
// The system's list of file operations for the next boot (the deletions
// that MoveFileExW schedules), read by tests and put back as it was when the
// object goes.

#include <optional>
#include <string>
#include <vector>

class PendingBootOperations {
public:
    PendingBootOperations();
    ~PendingBootOperations();
    PendingBootOperations(const PendingBootOperations&) = delete;
    PendingBootOperations& operator=(const PendingBootOperations&) = delete;

    // The list's strings in order: a source path ("\??\" and the path), then
    // its destination (empty for a deletion).
    static std::vector<std::wstring> entries();
    // True when `path` is scheduled for deletion.
    static bool deletes(const std::wstring& path);

private:
    std::optional<std::vector<unsigned char>> m_saved;
};

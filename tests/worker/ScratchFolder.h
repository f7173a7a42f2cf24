#pragma once
// A fresh folder under the temp folder, removed again with everything in it.

#include <string>
#include <vector>

class ScratchFolder {
public:
    // `name` is the folder's own name; a counter keeps folders apart.
    explicit ScratchFolder(const std::wstring& name);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // With a trailing backslash.
    const std::wstring& path() const { return m_path; }

    // The files below `folder` (with a trailing backslash) as sorted relative
    // paths with backslashes.
    static std::vector<std::wstring> filesUnder(const std::wstring& folder);
    // Removes `folder` (no trailing backslash needed) and everything in it.
    static void removeTree(const std::wstring& folder);

private:
    std::wstring m_path;
};

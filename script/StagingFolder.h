#pragma once
// The hidden folder ".vidora-staging" inside an install folder, where files
// that replace existing ones are written before they are renamed into place:
// on the same volume as their targets, and nearly empty, so that a new name
// there is cheap to create (under Wine each new name costs a scan of its
// whole folder, which for a folder of thousands of files costs milliseconds).
// It is held open while it lives, so that it cannot be renamed or swapped for
// a link; files an earlier process left in it are removed when it is opened,
// and it is removed with its last handle.

#include "runtime/UniqueHandle.h"

#include <string>

class StagingFolder {
public:
    // `installFolder` must exist. Check valid().
    explicit StagingFolder(std::wstring installFolder);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // False when the name is taken by something that is not a folder of its
    // own, or nothing could be created: files are then staged beside their
    // targets.
    bool valid() const { return bool(m_folder); }
    // With a trailing backslash; empty unless valid().
    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
    UniqueHandle m_folder;
};

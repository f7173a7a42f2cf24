#pragma once
// A temp folder of this test program and the programs it starts (TMP and
// TEMP point there), so that files kept in the temp folder do not meet those
// of other tests. Everything is put back on destruction.

#include <string>

class PrivateTempFolder {
public:
    // A fresh folder, removed again with its files.
    PrivateTempFolder();
    // An existing folder (with a trailing backslash), left as it is.
    explicit PrivateTempFolder(std::wstring existing);
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    // With a trailing backslash.
    const std::wstring& path() const { return m_path; }

private:
    void redirect();

    std::wstring m_path;
    bool m_owned;
    std::wstring m_savedTmp;
    std::wstring m_savedTemp;
};

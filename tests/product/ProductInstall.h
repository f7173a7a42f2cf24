#pragma once
// A throw-away installation of payload files in a fresh folder under the
// temp folder, removed again with everything in it.

#include <string>
#include <vector>

class ProductInstall {
public:
    // Copies the named payload files; ok() tells whether all of them arrived.
    explicit ProductInstall(const std::vector<std::wstring>& names);
    ~ProductInstall();
    ProductInstall(const ProductInstall&) = delete;
    ProductInstall& operator=(const ProductInstall&) = delete;

    bool ok() const { return m_ok; }
    std::wstring path(const std::wstring& name) const { return m_folder + name; }

    // The payload folder with backslashes and a trailing one.
    static std::wstring payloadFolder();

private:
    std::wstring m_folder;
    std::vector<std::wstring> m_names;
    bool m_ok = false;
};

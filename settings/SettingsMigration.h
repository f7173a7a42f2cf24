#pragma once
// Start-up conversion of the product's media lists (slideshow images, videos,
// songs) from the settings files of another product layout into the files
// the installed product reads. It reports nothing and never fails start-up.
//
// The product folder is the user's, so all of its file work goes through
// SafeFolder. A source converts whole or not at all: one that cannot be read
// to its end (or is larger than 16 MB) is moved aside as
// "<name>.unconverted", which is never read again, and nothing is written
// from it, so that a later start cannot overwrite lists the product wrote
// since.

#include "settings/JObject.h"
#include "runtime/SafeFolder.h"

#include <string>
#include <vector>

class SettingsMigration {
public:
    // The current user's product folder, under the roaming application data.
    static void migrateSettings();
    // `productFolder` ends with a backslash.
    static void migrateProductFolder(const std::wstring& productFolder);

private:
    SettingsMigration(std::wstring productFolder, SafeFolder product, SafeFolder settings);
    void run();

    template <typename Convert> bool convert(const wchar_t* name, Convert conversion);
    void moveAside(const wchar_t* name) const;
    bool writeList(const SafeFolder& folder, const wchar_t* name, const System::JObject& list) const;
    void removeConvertedSongFiles(const std::vector<std::wstring>& files) const;
    bool isInsideProductFolder(const std::wstring& fullPath) const;

    const std::wstring m_fullFolder;
    const SafeFolder m_product;
    const SafeFolder m_settings;
};

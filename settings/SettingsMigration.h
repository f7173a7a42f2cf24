#pragma once
// Start-up conversion of the product's media lists (slideshow images, videos,
// songs) from the settings files of another product layout into the files
// the installed product reads. It reports nothing and never fails start-up.

#include "JObject.h"

#include <cstdint>
#include <string>
#include <vector>

class SettingsMigration {
public:
    // The current user's product folder, under the roaming application data.
    static void migrateSettings();
    // `productFolder` ends with a backslash.
    static void migrateProductFolder(const std::wstring& productFolder);

private:
    explicit SettingsMigration(std::wstring productFolder);
    void run();

    bool hasSources() const;
    template <typename Reader> bool readCompletely(Reader reader);
    void readImages();
    void readVideos();
    void readSongs();
    void readNativeSongs(const std::vector<int32_t>& sequence, const System::JObject& songs);
    void readSongRecords(const System::JObject& songs);
    bool writeList(const wchar_t* name, const System::JObject& list) const;
    bool isInsideProductFolder(const std::wstring& fullPath) const;
    void removeSource(const wchar_t* name) const;
    std::wstring pathOf(const wchar_t* name) const { return m_folder + name; }

    const std::wstring m_folder;
    const std::wstring m_fullFolder;
    System::JObject m_images;
    System::JObject m_videos;
    System::JObject m_nativeSongs;
    System::JObject m_norvikSongs;
    System::JObject m_localSongs;
    // Song files in the product's own cache whose records were converted.
    std::vector<std::wstring> m_convertedSongFiles;
};

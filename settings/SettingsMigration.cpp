#include "settings/SettingsMigration.h"

#include "settings/MediaListConversion.h"

#include <shlobj.h>

using System::JObject;

namespace {

const wchar_t* const imageSource = L"imagelistsettings.json";
const wchar_t* const videoSource = L"videolistsettings.json";
const wchar_t* const songSource = L"songlistsettings.json";
// Far beyond any real list; a larger source is kept aside unread.
constexpr size_t kMaxSourceSize = 16 * 1024 * 1024;

std::wstring fullPathOf(const std::wstring& path)
{
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    full.resize(length < full.size() ? length : 0);
    return full;
}

bool equalIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size()
        && CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// The product's own lists and settings: every file of the settings folder
// and the JSON files at the top of the product folder. A song path naming
// one of them is never a song file to delete.
bool isOwnFile(std::wstring_view relative)
{
    const std::wstring_view settings = L"settings\\";
    const std::wstring_view json = L".json";
    if (relative.size() >= settings.size() && equalIgnoringCase(relative.substr(0, settings.size()), settings))
        return true;
    return relative.find(L'\\') == std::wstring_view::npos && relative.size() >= json.size()
        && equalIgnoringCase(relative.substr(relative.size() - json.size()), json);
}

} // namespace

void SettingsMigration::migrateSettings()
{
    wchar_t appData[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE))
        migrateProductFolder(std::wstring(appData) + L"\\Vidora\\");
}

void SettingsMigration::migrateProductFolder(const std::wstring& productFolder)
{
    // Start-up goes on whatever happens here, even when memory runs out.
    try {
        std::optional<SafeFolder> product = SafeFolder::open(productFolder);
        if (!product || product->folder(L"User"))
            return;
        std::optional<SafeFolder> settings = product->folder(L"settings");
        if (settings)
            SettingsMigration(productFolder, std::move(*product), std::move(*settings)).run();
    } catch (...) {
    }
}

SettingsMigration::SettingsMigration(std::wstring productFolder, SafeFolder product, SafeFolder settings)
    : m_fullFolder(fullPathOf(productFolder))
    , m_product(std::move(product))
    , m_settings(std::move(settings))
{
}

// Everything is read before anything is written or removed. A source file
// goes only when all of it reached its targets; the rest of the settings
// folder (such as the product's own effect settings) is never touched.
void SettingsMigration::run()
{
    JObject images, videos;
    MediaListConversion::Songs songs;
    const bool imagesRead = convert(imageSource, [&](const JObject& source) { images = MediaListConversion::images(source); });
    const bool videosRead = convert(videoSource, [&](const JObject& source) { videos = MediaListConversion::videos(source); });
    const bool songsRead = convert(songSource, [&](const JObject& source) { songs = MediaListConversion::songs(source); });

    if (imagesRead && writeList(m_settings, L"imagelist.json", images))
        m_settings.removeFile(imageSource);
    if (videosRead && writeList(m_settings, L"videolist.json", videos))
        m_settings.removeFile(videoSource);
    if (songsRead) {
        bool written = writeList(m_product, L"nativesongs.json", songs.native);
        written = writeList(m_product, L"norviksongs.json", songs.norvik) && written;
        written = writeList(m_product, L"localsongs.json", songs.local) && written;
        if (written) {
            removeConvertedSongFiles(songs.files);
            m_settings.removeFile(songSource);
        }
    }
}

// True when the source `name` was read and converted whole. A missing source
// (or a link or hard link in its place) is no source.
template <typename Convert>
bool SettingsMigration::convert(const wchar_t* name, Convert conversion)
{
    const SafeFolder::ReadResult read = m_settings.readFile(name, kMaxSourceSize);
    if (read.status == SafeFolder::ReadStatus::TooLarge) {
        OutputDebugStringW((std::wstring(L"settings migration: ") + name + L" is larger than 16 MB; kept unread as "
                            + name + L".unconverted\n").c_str());
        moveAside(name);
    }
    if (read.status != SafeFolder::ReadStatus::Read)
        return false;
    try {
        conversion(JObject::parse(read.bytes));
        return true;
    } catch (...) {
        moveAside(name);
        return false;
    }
}

void SettingsMigration::moveAside(const wchar_t* name) const
{
    m_settings.rename(name, std::wstring(name) + L".unconverted");
}

// An empty list writes nothing and leaves an older file as it was.
bool SettingsMigration::writeList(const SafeFolder& folder, const wchar_t* name, const JObject& list) const
{
    return list.elements().empty() || folder.replaceFile(name, list.serialize());
}

// Only files in the product's own folder (by their final path, once opened)
// go; a file elsewhere belongs to the user.
void SettingsMigration::removeConvertedSongFiles(const std::vector<std::wstring>& files) const
{
    const auto isSongFile = [](std::wstring_view relative) { return !isOwnFile(relative); };
    for (const std::wstring& file : files) {
        // The text is checked first, so that no path elsewhere (another
        // machine's share, a device) is ever opened.
        const std::wstring full = fullPathOf(file);
        if (isInsideProductFolder(full))
            m_product.removeFileBelow(full, isSongFile);
    }
}

bool SettingsMigration::isInsideProductFolder(const std::wstring& fullPath) const
{
    const std::wstring& folder = m_fullFolder;
    return !folder.empty() && fullPath.size() > folder.size()
        && CompareStringOrdinal(fullPath.c_str(), int(folder.size()), folder.c_str(), int(folder.size()), TRUE) == CSTR_EQUAL;
}

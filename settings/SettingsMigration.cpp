#include "SettingsMigration.h"

#include "UniqueHandle.h"

#include <shlobj.h>

using System::JObject;

namespace {

const wchar_t* const imageSource = L"settings\\imagelistsettings.json";
const wchar_t* const videoSource = L"settings\\videolistsettings.json";
const wchar_t* const songSource = L"settings\\songlistsettings.json";

bool isDirectory(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring fullPathOf(const std::wstring& path)
{
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    full.resize(length < full.size() ? length : 0);
    return full;
}

std::vector<int32_t> sequenceOf(const JObject& list)
{
    std::vector<int32_t> ids;
    for (const JObject& id : list.member(L"sequence").elements())
        ids.push_back(JObject::truncated(id.numberOf()));
    return ids;
}

int32_t truncatedMember(const JObject& object, const wchar_t* key)
{
    return JObject::truncated(object.member(key).numberOf());
}

// The first element whose "id" is `id`, or null when there is none.
const JObject* findById(const JObject& list, int32_t id)
{
    for (const JObject& element : list.elements()) {
        if (truncatedMember(element, L"id") == id)
            return &element;
    }
    return nullptr;
}

std::wstring lowerAsciiLetters(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    }
    return text;
}

// The installed product's record of one song; a downloaded song (non-zero
// "song_id") carries the fields of the catalogue as well.
JObject songRecord(const JObject& song)
{
    const JObject title = song.member(L"title");
    const JObject singer = song.member(L"singer");
    const JObject time = song.member(L"total_second");
    const JObject lyricId = song.member(L"lyric_id");
    const JObject lyricUrl = song.member(L"lyric_url");
    const JObject songId = song.member(L"song_id");

    JObject record = JObject::create(JObject::Object);
    record.setMember(L"file", JObject::string(L""));
    record.setMember(L"lrcid", lyricId);
    record.setMember(L"lrcurl", lyricUrl);
    record.setMember(L"name", title);
    record.setMember(L"sing", singer);
    record.setMember(L"time", time);
    record.setMember(L"tone", JObject::number(0));
    if (JObject::truncated(songId.numberOf()) != 0) {
        record.setMember(L"accompany", JObject::number(1));
        record.setMember(L"id", songId);
        record.setMember(L"mark", JObject::string(L"12123131231231"));
        record.setMember(L"songurl", JObject::string(L""));
        record.setMember(L"type", JObject::number(1));
    }
    return record;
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
        SettingsMigration(productFolder).run();
    } catch (...) {
    }
}

SettingsMigration::SettingsMigration(std::wstring productFolder)
    : m_folder(std::move(productFolder))
    , m_fullFolder(fullPathOf(m_folder))
    , m_images(JObject::create(JObject::Array))
    , m_videos(JObject::create(JObject::Array))
    , m_nativeSongs(JObject::create(JObject::Array))
    , m_norvikSongs(JObject::create(JObject::Array))
    , m_localSongs(JObject::create(JObject::Array))
{
}

// Everything is read before anything is written or removed. A source file
// goes only when all of it reached its targets, so what the conversion could
// not carry over stays for a later attempt; the rest of the settings folder
// (such as the product's own effect settings) is never touched.
void SettingsMigration::run()
{
    if (isDirectory(pathOf(L"User")) || !hasSources())
        return;

    const bool imagesRead = readCompletely([this] { readImages(); });
    const bool videosRead = readCompletely([this] { readVideos(); });
    const bool songsRead = readCompletely([this] { readSongs(); });

    const bool imagesWritten = writeList(L"settings\\imagelist.json", m_images);
    const bool videosWritten = writeList(L"settings\\videolist.json", m_videos);
    bool songsWritten = writeList(L"nativesongs.json", m_nativeSongs);
    songsWritten = writeList(L"norviksongs.json", m_norvikSongs) && songsWritten;
    songsWritten = writeList(L"localsongs.json", m_localSongs) && songsWritten;

    if (imagesRead && imagesWritten)
        removeSource(imageSource);
    if (videosRead && videosWritten)
        removeSource(videoSource);
    if (songsWritten) {
        for (const std::wstring& file : m_convertedSongFiles)
            DeleteFileW(file.c_str());
        if (songsRead)
            removeSource(songSource);
    }
}

bool SettingsMigration::hasSources() const
{
    return isFile(pathOf(imageSource)) || isFile(pathOf(videoSource)) || isFile(pathOf(songSource));
}

// A reader stops at its first failure (missing file, bad text, missing
// member, wrong kind); what it appended until then is kept.
template <typename Reader>
bool SettingsMigration::readCompletely(Reader reader)
{
    try {
        reader();
        return true;
    } catch (...) {
        return false;
    }
}

void SettingsMigration::readImages()
{
    const JObject source = JObject::parseFile(pathOf(imageSource));
    for (const JObject& image : source.elements())
        m_images.append(image.member(L"path"));
}

// One entry per id of the sequence, in its order; ids without a video add
// nothing and a repeated id adds the video again.
void SettingsMigration::readVideos()
{
    const JObject source = JObject::parseFile(pathOf(videoSource));
    const std::vector<int32_t> sequence = sequenceOf(source);
    const JObject videos = source.member(L"videos");
    for (const int32_t id : sequence) {
        const JObject* video = findById(videos, id);
        if (!video)
            continue;
        JObject entry = JObject::create(JObject::Object);
        entry.setMember(L"id", video->member(L"id"));
        entry.setMember(L"file", video->member(L"path"));
        entry.setMember(L"duration", video->member(L"total_second"));
        m_videos.append(entry);
    }
}

void SettingsMigration::readSongs()
{
    const JObject source = JObject::parseFile(pathOf(songSource));
    const std::vector<int32_t> sequence = sequenceOf(source);
    const JObject songs = source.member(L"songs");
    readNativeSongs(sequence, songs);
    readSongRecords(songs);
}

// The play order: a downloaded song by its catalogue id, a local one by its
// file in lower case.
void SettingsMigration::readNativeSongs(const std::vector<int32_t>& sequence, const JObject& songs)
{
    for (const int32_t id : sequence) {
        const JObject* song = findById(songs, id);
        if (!song)
            continue;
        JObject entry = JObject::create(JObject::Object);
        const JObject songId = song->member(L"song_id");
        if (JObject::truncated(songId.numberOf()) != 0)
            entry.setMember(L"id", songId);
        else
            entry.setMember(L"file", JObject::string(lowerAsciiLetters(song->member(L"song_path").asString())));
        m_nativeSongs.append(entry);
    }
}

// Every song in list order. Its file is deleted later only when it lies in
// the product's own cache; a file elsewhere belongs to the user.
void SettingsMigration::readSongRecords(const JObject& songs)
{
    for (const JObject& song : songs.elements()) {
        const std::wstring songPath = song.member(L"song_path").asString();
        const JObject record = songRecord(song);
        const bool downloaded = truncatedMember(song, L"song_id") != 0;
        (downloaded ? m_norvikSongs : m_localSongs).append(record);
        if (std::wstring file = fullPathOf(songPath); isInsideProductFolder(file))
            m_convertedSongFiles.push_back(std::move(file));
    }
}

// An empty list writes nothing and leaves an older file as it was.
bool SettingsMigration::writeList(const wchar_t* name, const JObject& list) const
{
    if (list.elements().empty())
        return true;
    const std::string text = list.serialize();
    UniqueHandle file(CreateFileW(pathOf(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
}

// Both paths are full paths, so that "..", forward slashes and relative
// paths cannot reach outside the folder.
bool SettingsMigration::isInsideProductFolder(const std::wstring& fullPath) const
{
    const std::wstring& folder = m_fullFolder;
    return !folder.empty() && fullPath.size() > folder.size()
        && CompareStringOrdinal(fullPath.c_str(), int(folder.size()), folder.c_str(), int(folder.size()), TRUE) == CSTR_EQUAL;
}

void SettingsMigration::removeSource(const wchar_t* name) const
{
    const std::wstring path = pathOf(name);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    DeleteFileW(path.c_str());
}

/*
 * Rebuilds parsed image, video and song lists in the record layout of the installed product.
 * Videos and songs share one path: sequenceOf reads the play order, RecordIndex finds the record
 * for each id, and a new entry is filled from it. Songs get a second pass over all records, which
 * sorts them into downloaded and local ones. Nothing is caught here, so an exception from a
 * malformed source drops the partly built result.
 */
#include "settings/MediaListConversion.h"

#include <unordered_map>

using System::JObject;

namespace {

int32_t truncatedMember(const JObject& object, const wchar_t* key)
{
    return JObject::truncated(object.member(key).numberOf());
}

// Order and repeats are kept, since the sequence is a play order and not a set.
std::vector<int32_t> sequenceOf(const JObject& list)
{
    std::vector<int32_t> ids;
    for (const JObject& id : list.member(L"sequence").elements())
        ids.push_back(JObject::truncated(id.numberOf()));
    return ids;
}

// The first record of a list with a given "id". The list is read only as far
// as a search needs, so a malformed record after every record asked for
// fails nothing, as with a plain search; every record is read once.
class RecordIndex {
public:
    // Only a reference is kept, and find hands out pointers into the list, so the list must
    // outlive the index and stay unchanged.
    explicit RecordIndex(const JObject& list) : m_list(list) {}

    const JObject* find(int32_t id)
    {
        // Records already read are not scanned again, so the map has to be asked first.
        if (const auto known = m_first.find(id); known != m_first.end())
            return known->second;
        const JObject::Elements& records = m_list.elements();
        while (m_read < records.size()) {
            const JObject& record = records[m_read++];
            const int32_t recordId = truncatedMember(record, L"id");
            // emplace leaves an existing entry alone, so the first of several equal ids wins. With
            // ids 5, 7, 5, find(7) reads two records, find(5) is answered from the map, and
            // find(9) reads the third without replacing the first 5.
            m_first.emplace(recordId, &record);
            if (recordId == id)
                return &record;
        }
        return nullptr;
    }

private:
    const JObject& m_list;
    size_t m_read = 0;
    std::unordered_map<int32_t, const JObject*> m_first;
};

// Works on its own copy of the text. Letters outside A to Z, such as an accented capital, stay as
// they are.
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
    // A local song, with "song_id" 0, ends with the fields above and gets no "id".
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

JObject MediaListConversion::images(const JObject& source)
{
    JObject images = JObject::create(JObject::Array);
    for (const JObject& image : source.elements())
        images.append(image.member(L"path"));
    return images;
}

JObject MediaListConversion::videos(const JObject& source)
{
    JObject videos = JObject::create(JObject::Array);
    const std::vector<int32_t> sequence = sequenceOf(source);
    // Held in a named local because the index refers to it for the whole loop.
    const JObject records = source.member(L"videos");
    RecordIndex index(records);
    for (const int32_t id : sequence) {
        const JObject* video = index.find(id);
        if (!video)
            continue;
        JObject entry = JObject::create(JObject::Object);
        entry.setMember(L"id", video->member(L"id"));
        entry.setMember(L"file", video->member(L"path"));
        entry.setMember(L"duration", video->member(L"total_second"));
        videos.append(entry);
    }
    return videos;
}

// The play order names a downloaded song by its catalogue id, a local one by
// its file in lower case.
MediaListConversion::Songs MediaListConversion::songs(const JObject& source)
{
    // The three lists start as arrays, so they are valid and empty even when the source has no
    // songs.
    Songs songs{JObject::create(JObject::Array), JObject::create(JObject::Array), JObject::create(JObject::Array), {}};
    const std::vector<int32_t> sequence = sequenceOf(source);
    const JObject records = source.member(L"songs");
    RecordIndex index(records);
    for (const int32_t id : sequence) {
        const JObject* song = index.find(id);
        if (!song)
            continue;
        JObject entry = JObject::create(JObject::Object);
        const JObject songId = song->member(L"song_id");
        // A "song_id" of 42 gives an entry with "id" 42; with 0, the path "C:\Music\A.MP3" gives
        // "file" as "c:\music\a.mp3".
        if (JObject::truncated(songId.numberOf()) != 0)
            entry.setMember(L"id", songId);
        else
            entry.setMember(L"file", JObject::string(lowerAsciiLetters(song->member(L"song_path").asString())));
        songs.native.append(entry);
    }
    // This pass takes every record once, in list order, whether or not the sequence names it. A
    // malformed record that the index never reached therefore still fails the conversion here.
    for (const JObject& song : records.elements()) {
        // The path keeps its original case here, unlike in the play order.
        songs.files.push_back(song.member(L"song_path").asString());
        const JObject record = songRecord(song);
        (truncatedMember(song, L"song_id") != 0 ? songs.norvik : songs.local).append(record);
    }
    return songs;
}

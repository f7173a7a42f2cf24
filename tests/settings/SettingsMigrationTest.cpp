// The start-up conversion of the media lists, run on product folders that
// each test builds in a temporary folder of the real file system.

#include "tests/support/DebugOutputCapture.h"
#include "tests/support/FileLinks.h"
#include "settings/SettingsMigration.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdio>
#include <map>
#include <optional>

namespace {

const wchar_t* const imageSource = L"settings\\imagelistsettings.json";
const wchar_t* const videoSource = L"settings\\videolistsettings.json";
const wchar_t* const songSource = L"settings\\songlistsettings.json";

// Keeps the low byte of each character, which is enough for the ASCII paths shown in failure
// messages.
std::string narrow(const std::wstring& text)
{
    std::string out;
    for (const wchar_t c : text)
        out += char(c);
    return out;
}

// `text` as a JSON string in the converted files' own form, which the
// source files may use as well.
std::string jsonString(const std::wstring& text)
{
    std::string out = "\"";
    for (const wchar_t c : text) {
        if (c == L'\\' || c == L'/' || c == L'"') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c <= 0x7E) {
            out += char(c);
        } else {
            // Holds the backslash, the u, four hex digits and the terminating zero; four digits
            // suffice because wchar_t has 16 bits on Windows.
            char escape[7];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        }
    }
    return out + "\"";
}

// The elements, each already JSON text, as a JSON array.
std::string jsonArray(std::initializer_list<std::string> elements)
{
    std::string out = "[";
    // A length above 1 means that an element already follows the opening bracket, so a comma is
    // due.
    for (const std::string& element : elements)
        out.append(out.size() > 1 ? "," : "").append(element);
    return out + "]";
}

// Lowers A to Z alone, to give the form in which song paths are expected in nativesongs.json.
std::wstring lowered(std::wstring text)
{
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c + (L'a' - L'A'));
    }
    return text;
}

// True for files and folders alike; a failed attribute query counts as absent.
bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Builds a fresh product folder and, beside it, a folder standing for the user's own music. Tests
// write source lists into the first, call migrate() and compare what is left on disk.
class SettingsMigrationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The counter gives each test in this process its own root, and the process id separates
        // processes.
        static int serial = 0;
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        m_root = std::wstring(temp) + L"settings_migration_" + std::to_wstring(GetCurrentProcessId()) + L"_"
            + std::to_wstring(++serial) + L"\\";
        m_product = m_root + L"Vidora\\";
        m_elsewhere = m_root + L"Music\\";
        // Parents come before children because CreateDirectoryW makes just the last folder of a
        // path.
        for (const std::wstring& folder : {m_root, m_product, m_product + L"settings", m_product + L"cache", m_elsewhere})
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << narrow(folder);
        // A settings file that is no source list; several tests check that it survives unchanged.
        write(L"settings\\effect.json", "{\"beauty\":3}");
    }
    void TearDown() override { removeTreeWithLinks(m_root); }

    void write(const std::wstring& relative, std::string_view text) { writeAt(m_product + relative, text); }
    static void writeAt(const std::wstring& path, std::string_view text)
    {
        ASSERT_TRUE(TestSupport::writeFileBytes(path, text.data(), text.size())) << narrow(path);
    }
    // A missing file gives no value, which keeps it distinct from an empty one.
    std::optional<std::string> read(const std::wstring& relative) const
    {
        const auto bytes = TestSupport::readFileBytes(m_product + relative);
        if (!bytes)
            return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }
    std::map<std::wstring, std::string> productFiles() const
    {
        return TestSupport::filesBelow(m_product);
    }
    void migrate() const { SettingsMigration::migrateProductFolder(m_product); }

    // A song of the source list; `n` numbers its texts and a song file that
    // the test creates at `path`.
    std::string song(int id, int songId, const std::wstring& path, int n, bool withLyricUrl = true) const
    {
        // Creating the file is a side effect that the deletion checks rely on. It also overwrites
        // a file already at `path`, so a test that passes the path of an existing list or setting
        // must write that one again.
        writeAt(path, "music " + std::to_string(n));
        // The .7 shows whether the conversion drops fractions: song 2 has 102.7 seconds here and
        // 102 in the converted lists.
        std::string text = "{\"id\":" + std::to_string(id) + ",\"song_id\":" + std::to_string(songId)
            + ",\"song_path\":" + jsonString(path) + ",\"title\":\"Title " + std::to_string(n) + "\",\"singer\":\"Singer "
            + std::to_string(n) + "\",\"total_second\":" + std::to_string(100 + n) + ".7,\"lyric_id\":" + std::to_string(n);
        // Leaving this key out gives valid JSON that nevertheless cannot be converted.
        if (withLyricUrl)
            text += ",\"lyric_url\":\"http://l/" + std::to_string(n) + "\"";
        return text + "}";
    }
    // The record expected in localsongs.json for song(..., n) with song_id 0. The path is not
    // carried over, so "file" is empty, and "tone" is 0 although the source has no such key.
    static std::string localRecord(int n)
    {
        const std::string s = std::to_string(n);
        return "{\"file\":\"\",\"lrcid\":" + s + ",\"lrcurl\":\"http:\\/\\/l\\/" + s + "\",\"name\":\"Title " + s
            + "\",\"sing\":\"Singer " + s + "\",\"time\":" + std::to_string(100 + n) + ",\"tone\":0}";
    }

    std::wstring m_root;
    std::wstring m_product;
    std::wstring m_elsewhere;
};

TEST_F(SettingsMigrationTest, AUserFolderMeansNothingIsTouched)
{
    // The folder alone must stop the migration: all three sources below are well formed and would
    // otherwise be converted.
    ASSERT_TRUE(CreateDirectoryW((m_product + L"User").c_str(), nullptr));
    write(imageSource, "[{\"path\":\"a.png\"}]");
    write(videoSource, "{\"sequence\":[1],\"videos\":[{\"id\":1,\"path\":\"v\",\"total_second\":1}]}");
    write(songSource, "{\"sequence\":[1],\"songs\":[" + song(1, 0, m_product + L"cache\\a.mp3", 1) + "]}");
    const auto before = productFiles();

    migrate();

    EXPECT_EQ(productFiles(), before);
}

TEST_F(SettingsMigrationTest, WithoutSourceFilesNothingChanges)
{
    // Lists already in the new form must stay as they are when there is nothing to convert.
    write(L"settings\\imagelist.json", "[\"old.png\"]");
    write(L"nativesongs.json", "[{\"id\":5}]");
    const auto before = productFiles();

    migrate();

    EXPECT_EQ(productFiles(), before);
}

TEST_F(SettingsMigrationTest, ImagesKeepTheirOrderAndOtherSettingsStay)
{
    // The paths are not in alphabetical order, so sorting would show. The second entry also has an
    // extra key, which must be dropped, and an unquoted one, which must be accepted.
    write(imageSource, "[{\"path\":\"C:\\\\b.png\"}, {\"size\":3, path:\"a.png\"}]");

    migrate();

    EXPECT_EQ(read(L"settings\\imagelist.json"), "[\"C:\\\\b.png\",\"a.png\"]");
    EXPECT_FALSE(exists(m_product + imageSource));
    EXPECT_EQ(read(L"settings\\effect.json"), "{\"beauty\":3}");
}

TEST_F(SettingsMigrationTest, VideosFollowTheSequenceAndLoseTheirFractions)
{
    // The sequence sets both order and selection: 3 comes before 1, video 2 is left out because
    // the sequence does not name it, and 7 is skipped because no video has that id.
    write(videoSource,
        "{\"sequence\":[3,1,7],\"videos\":["
        "{\"id\":1,\"path\":\"C:\\\\videos\\\\one.mp4\",\"total_second\":40},"
        "{\"id\":2,\"path\":\"C:\\\\videos\\\\two.mp4\",\"total_second\":50},"
        "{\"id\":3,\"path\":\"C:\\\\videos\\\\three.mp4\",\"total_second\":12.9}]}");

    migrate();

    EXPECT_EQ(read(L"settings\\videolist.json"),
        "[{\"duration\":12,\"file\":\"C:\\\\videos\\\\three.mp4\",\"id\":3},"
        "{\"duration\":40,\"file\":\"C:\\\\videos\\\\one.mp4\",\"id\":1}]");
    EXPECT_FALSE(exists(m_product + videoSource));
    EXPECT_EQ(read(L"settings\\effect.json"), "{\"beauty\":3}");
}

TEST_F(SettingsMigrationTest, SongsAreSplitAndOnlyCachedFilesAreDeleted)
{
    // The mixed-case names show that nativesongs.json gets lowered paths. The first two files lie
    // inside the product folder and the third outside it, which decides whether they are deleted.
    const std::wstring local = m_product + L"cache\\Local Song.MP3";
    const std::wstring downloaded = m_product + L"cache\\77.mp3";
    const std::wstring usersOwn = m_elsewhere + L"Mine.MP3";
    // Id 9 names no song and must be skipped. Song 2 has a nonzero song_id and songs 1 and 3 have
    // 0, which decides the form of their entries below.
    write(songSource,
        "{\"sequence\":[2,1,9,3],\"songs\":[" + song(1, 0, local, 1) + "," + song(2, 77, downloaded, 2) + ","
            + song(3, 0, usersOwn, 3) + "]}");

    migrate();

    // This list follows the sequence 2, 1, 3. A song with a song_id is named by that id, the
    // others by their path.
    EXPECT_EQ(read(L"nativesongs.json"),
        "[{\"id\":77},{\"file\":" + jsonString(lowered(local)) + "},{\"file\":" + jsonString(lowered(usersOwn)) + "}]");
    EXPECT_EQ(read(L"norviksongs.json"),
        "[{\"accompany\":1,\"file\":\"\",\"id\":77,\"lrcid\":2,\"lrcurl\":\"http:\\/\\/l\\/2\","
        "\"mark\":\"12123131231231\",\"name\":\"Title 2\",\"sing\":\"Singer 2\",\"songurl\":\"\","
        "\"time\":102,\"tone\":0,\"type\":1}]");
    // Songs whose song_id is 0 go here, and the one with 77 goes to norviksongs.json instead.
    EXPECT_EQ(read(L"localsongs.json"), jsonArray({localRecord(1), localRecord(3)}));
    EXPECT_FALSE(exists(local));
    EXPECT_FALSE(exists(downloaded));
    EXPECT_TRUE(exists(usersOwn)) << "a song file outside the product folder belongs to the user";
    EXPECT_FALSE(exists(m_product + songSource));
}

TEST_F(SettingsMigrationTest, CopiedValuesKeepTheirKind)
{
    // Each copied value has a kind that the list does not normally hold there. The empty sequence
    // does not keep the song out, since localsongs.json is filled from "songs" itself.
    write(songSource,
        "{\"sequence\":[],\"songs\":[{\"id\":1,\"song_id\":0,\"song_path\":\"\",\"title\":42,\"singer\":null,"
        "\"total_second\":\"3:20\",\"lyric_id\":[1],\"lyric_url\":false}]}");

    migrate();

    // The text "3:20" is copied as it is; dropping the fraction concerns numbers.
    EXPECT_EQ(read(L"localsongs.json"),
        "[{\"file\":\"\",\"lrcid\":[1],\"lrcurl\":false,\"name\":42,\"sing\":null,\"time\":\"3:20\",\"tone\":0}]");
}

// A source converts whole or not at all: one that fails part-way (here the
// fourth song lacks "lyric_url") is kept aside, and nothing comes from it,
// so the lists that the product writes afterwards survive later starts.
TEST_F(SettingsMigrationTest, ASourceThatFailsPartWayIsKeptAsideAndLaterListsSurvive)
{
    std::vector<std::wstring> files;
    std::string songs;
    // Songs 1 to 3 are complete, so a converter that wrote or deleted as it went along would leave
    // traces before song 4 stops it.
    for (int n = 1; n <= 5; ++n) {
        files.push_back(m_product + L"cache\\song" + std::to_wstring(n) + L".mp3");
        if (n > 1)
            songs += ",";
        songs += song(n, 0, files.back(), n, n != 4);
    }
    const std::string source = "{\"sequence\":[1,2,3,4,5],\"songs\":[" + songs + "]}";
    // Two sources fail in different ways, the songs by a missing key and the videos by JSON that
    // breaks off, while the images are good and must convert regardless.
    write(songSource, source);
    write(videoSource, "{\"sequence\":[1],");
    write(imageSource, "[{\"path\":\"a.png\"}]");

    migrate();

    EXPECT_EQ(read(std::wstring(songSource) + L".unconverted"), source);
    EXPECT_EQ(read(std::wstring(videoSource) + L".unconverted"), "{\"sequence\":[1],");
    for (const wchar_t* target : {L"nativesongs.json", L"norviksongs.json", L"localsongs.json", L"settings\\videolist.json"})
        EXPECT_FALSE(exists(m_product + target)) << narrow(target);
    // Song files may go only once their list has been converted, so all five are still there.
    for (const std::wstring& file : files)
        EXPECT_TRUE(exists(file)) << narrow(file);
    EXPECT_EQ(read(L"settings\\imagelist.json"), "[\"a.png\"]") << "the other sources still convert";
    EXPECT_FALSE(exists(m_product + imageSource));

    // Stands for a list that the product writes after the failed start. The second run must
    // neither replace it nor pick up the files that were set aside.
    write(L"nativesongs.json", "[{\"id\":99}]");
    const auto written = productFiles();
    migrate();
    EXPECT_EQ(productFiles(), written);
}

TEST_F(SettingsMigrationTest, ASourceOverSixteenMegabytesIsKeptAsideUnread)
{
    std::string huge = "[{\"path\":\"a.png\"}";
    // One byte over the limit: 16 * 1024 * 1024 + 1 = 16777217. The padding is spaces and the last
    // byte closes the array, so the text stays valid JSON and its size is the one reason to refuse
    // it.
    huge.resize(16 * 1024 * 1024 + 1, ' ');
    huge.back() = ']';
    write(imageSource, huge);
    // Must exist before migrate() runs, as it records just the writes made during its lifetime.
    DebugOutputCapture debugger;

    migrate();

    const auto keptAside = read(std::wstring(imageSource) + L".unconverted");
    // Sizes are compared instead of contents, so a failure does not print 16 MB of text; a missing
    // file counts as 0.
    EXPECT_EQ(keptAside ? keptAside->size() : 0, huge.size());
    EXPECT_FALSE(exists(m_product + L"settings\\imagelist.json"));
    EXPECT_NE(debugger.text().find(L"imagelistsettings.json is larger than 16 MB"), std::wstring::npos);
}

// Song paths that name the product's own lists and settings, or reach
// outside through a link, lose nothing; the cached song still goes.
TEST_F(SettingsMigrationTest, SongFilesGoOnlyWhenTheyAreTheProductsOwnSongs)
{
    const std::wstring cached = m_product + L"cache\\cached.mp3";
    const std::wstring usersSong = m_elsewhere + L"linked.mp3";
    // The link must exist before song 4 is built below, because that call creates its file through
    // the link, and the file then lies in the user's folder as linked.mp3.
    ASSERT_TRUE(makeDirectoryLink(m_product + L"linked", m_elsewhere));
    // Songs 1 and 2 name lists that this migration itself writes, song 3 a settings file, song 4 a
    // file reached through the link, and song 5 an ordinary cached song.
    const std::string songs = song(1, 5, m_product + L"nativesongs.json", 1) + ","
        + song(2, 0, m_product + L"localsongs.json", 2) + "," + song(3, 0, m_product + L"settings\\effect.json", 3) + ","
        + song(4, 0, m_product + L"linked\\linked.mp3", 4) + "," + song(5, 0, cached, 5);
    // Building song 3 has just overwritten this file with its music text, so the original content
    // is put back.
    write(L"settings\\effect.json", "{\"beauty\":3}");
    write(songSource, "{\"sequence\":[1],\"songs\":[" + songs + "]}");

    migrate();

    // Song 1 names this very file as its song, so deleting song files without a check would remove
    // the list just written.
    EXPECT_EQ(read(L"nativesongs.json"), "[{\"id\":5}]");
    // Songs 2 to 5 are listed although the sequence names song 1 alone.
    EXPECT_EQ(read(L"localsongs.json"),
        jsonArray({localRecord(2), localRecord(3), localRecord(4), localRecord(5)}));
    EXPECT_EQ(read(L"settings\\effect.json"), "{\"beauty\":3}");
    EXPECT_TRUE(exists(usersSong));
    EXPECT_FALSE(exists(cached));
    EXPECT_FALSE(exists(m_product + songSource));
}

// Links planted by the user: at the product folder itself, and a hard link
// at a list file. What they point to stays byte for byte as it was.
TEST_F(SettingsMigrationTest, LinksNeverLeadTheMigrationOutside)
{
    const std::wstring target = m_root + L"target\\";
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((target + L"settings").c_str(), nullptr));
    // The target holds complete, convertible sources and a song file, so a migration that followed
    // the link would visibly change it.
    writeAt(target + imageSource, "[{\"path\":\"a.png\"}]");
    writeAt(target + songSource, "{\"sequence\":[1],\"songs\":[" + song(1, 0, target + L"song.mp3", 1) + "]}");
    writeAt(target + L"elsewhere.json", "not the product's");
    // Taken after the last write to the target and before the links are made, as the reference for
    // the comparison at the end.
    const auto targetBefore = TestSupport::filesBelow(target);
    ASSERT_TRUE(makeDirectoryLink(m_root + L"linked product", target));
    // Both names now stand for one file, so writing localsongs.json in place would change
    // elsewhere.json too.
    ASSERT_TRUE(makeHardLink(m_product + L"localsongs.json", target + L"elsewhere.json"));
    write(songSource, "{\"sequence\":[],\"songs\":[" + song(1, 0, m_product + L"cache\\a.mp3", 1) + "]}");

    // The first run reaches the target through the directory link, the second meets the hard link
    // inside the ordinary product folder.
    SettingsMigration::migrateProductFolder(m_root + L"linked product\\");
    migrate();

    EXPECT_EQ(TestSupport::filesBelow(target), targetBefore);
    EXPECT_TRUE(exists(m_product + songSource)) << "a list that could not be written keeps its source";
    // As the source stays, the song file it names has to stay too, or the kept list would point to
    // nothing.
    EXPECT_TRUE(exists(m_product + L"cache\\a.mp3"));
}

TEST_F(SettingsMigrationTest, EmptyListsLeaveOlderFilesUntouched)
{
    write(L"settings\\imagelist.json", "[\"old.png\"]");
    write(L"nativesongs.json", "[{\"id\":5}]");
    write(L"norviksongs.json", "[\"old norvik\"]");
    write(L"localsongs.json", "[\"old local\"]");
    // The snapshot is taken before the sources are written, so equality at the end shows both that
    // the old lists are unchanged and that the sources are gone.
    auto expected = productFiles();
    write(imageSource, "[]");
    write(songSource, "{\"sequence\":[],\"songs\":[]}");

    migrate();

    EXPECT_EQ(productFiles(), expected) << "older lists stay, converted sources go";
}

// The start-up entry finds the product folder in the roaming application
// data of the test prefix's user.
TEST(SettingsMigrationStartUpTest, ConvertsTheUsersProductFolder)
{
    wchar_t appData[MAX_PATH];
    // The last argument has the folder created if it does not exist yet.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE));
    const std::wstring product = std::wstring(appData) + L"\\Vidora\\";
    // Remembered for the clean-up, which removes the whole folder only if this test created it.
    const bool productExisted = exists(product);
    // The results are ignored because either folder may already exist; a real failure shows when
    // the source is written below.
    CreateDirectoryW(product.c_str(), nullptr);
    CreateDirectoryW((product + L"settings").c_str(), nullptr);
    const std::wstring source = product + imageSource;
    const std::wstring target = product + L"settings\\imagelist.json";
    const std::string text = "[{\"path\":\"start-up.png\"}]";
    ASSERT_TRUE(TestSupport::writeFileBytes(source, text.data(), text.size()));

    SettingsMigration::migrateSettings();

    const auto converted = TestSupport::readFileBytes(target);
    // The placeholder text makes a missing target fail the comparison without reading an empty
    // optional.
    EXPECT_EQ(converted ? std::string(converted->begin(), converted->end()) : "<missing>", "[\"start-up.png\"]");
    EXPECT_FALSE(exists(source));
    // Normally the migration has already removed the source; this covers a run in which it did
    // not.
    DeleteFileW(source.c_str());
    DeleteFileW(target.c_str());
    if (!productExisted)
        removeTreeWithLinks(product);
}

} // namespace

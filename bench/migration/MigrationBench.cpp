// The start-up settings migration on lists of 60,000 entries against lists
// of 600: converting them should take about a hundred times as long (linear
// time), not ten thousand times (a search of the whole list per entry).

#include "bench/BenchSupport.h"
#include "settings/SettingsMigration.h"

#include <string>

namespace {

void writeFile(const std::wstring& path, const std::string& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The sequence runs backwards, so that a search from the start of the list
// for each id would cross the whole list.
std::string sequenceOf(int entries)
{
    std::string sequence = "\"sequence\":[";
    for (int id = entries; id >= 1; --id)
        sequence += std::to_string(id) + (id > 1 ? "," : "");
    return sequence + "]";
}

std::string videoSource(int entries)
{
    std::string videos;
    for (int id = 1; id <= entries; ++id)
        videos += (id > 1 ? ",{\"id\":" : "{\"id\":") + std::to_string(id) + ",\"path\":\"D:\\\\videos\\\\clip"
            + std::to_string(id) + ".mp4\",\"total_second\":" + std::to_string(id % 600) + ".5}";
    return "{" + sequenceOf(entries) + ",\"videos\":[" + videos + "]}";
}

// The user's own songs, outside the product folder, so that none is deleted.
std::string songSource(int entries)
{
    std::string songs;
    for (int id = 1; id <= entries; ++id)
        songs += (id > 1 ? ",{\"id\":" : "{\"id\":") + std::to_string(id) + ",\"song_id\":" + std::to_string(id % 3 ? id : 0)
            + ",\"song_path\":\"D:\\\\Music\\\\Song " + std::to_string(id) + ".mp3\",\"title\":\"Title " + std::to_string(id)
            + "\",\"singer\":\"Singer\",\"total_second\":200,\"lyric_id\":" + std::to_string(id)
            + ",\"lyric_url\":\"http://lyrics/" + std::to_string(id) + "\"}";
    return "{" + sequenceOf(entries) + ",\"songs\":[" + songs + "]}";
}

// A product folder holding lists of `entries` entries, converted once per
// call; only the conversion is timed.
struct ProductFolder {
    ProductFolder(const std::wstring& folder, int entries)
        : path(folder), videos(videoSource(entries)), songs(songSource(entries))
    {
        CreateDirectoryW(path.c_str(), nullptr);
        CreateDirectoryW((path + L"settings").c_str(), nullptr);
    }
    double migrate() const
    {
        writeFile(path + L"settings\\videolistsettings.json", videos);
        writeFile(path + L"settings\\songlistsettings.json", songs);
        const double start = BenchSupport::nowMs();
        SettingsMigration::migrateProductFolder(path);
        return BenchSupport::nowMs() - start;
    }

    std::wstring path;
    std::string videos;
    std::string songs;
};

} // namespace

int main()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"migration_bench_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(base.c_str(), nullptr);
    const ProductFolder large(base + L"large\\", 60000);
    const ProductFolder small(base + L"small\\", 600);
    const std::vector<BenchSupport::Spread> t =
        BenchSupport::rotate(BenchSupport::kMinRounds, {[&] { return large.migrate(); }, [&] { return small.migrate(); }});
    BenchSupport::printRatio("migration_60000_vs_600", t[0].median / t[1].median, "ms", t[0], "entries_60000", t[1],
                             "entries_600");
    for (const ProductFolder* folder : {&large, &small}) {
        for (const wchar_t* file : {L"settings\\videolist.json", L"nativesongs.json", L"norviksongs.json", L"localsongs.json"})
            DeleteFileW((folder->path + file).c_str());
        RemoveDirectoryW((folder->path + L"settings").c_str());
        RemoveDirectoryW(folder->path.c_str());
    }
    RemoveDirectoryW(base.c_str());
    return 0;
}

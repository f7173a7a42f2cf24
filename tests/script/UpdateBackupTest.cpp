// The rollback of an update on Wine's real file system and registry: what is
// moved away comes back byte for byte, what is new goes, the journal
// finishes what a killed update left, and nothing hostile in the install
// folder (links, a planted journal) reaches outside it.

#include "tests/script/ChunkResults.h"
#include "tests/support/FileLinks.h"
#include "tests/support/FolderRights.h"
#include "script/ScriptHost.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"
#include "script/UpdateBackup.h"
#include "runtime/Utf8.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace TestSupport;

namespace {

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Every file and folder below `folder` with its contents ("<folder>" for one).
std::map<std::wstring, std::string> treeOf(const std::wstring& folder, const std::wstring& relative = {})
{
    std::map<std::wstring, std::string> tree;
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW((folder + relative + L"*").c_str(), &found));
    if (!search)
        return tree;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[relative + name] = "<folder>";
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                tree.merge(treeOf(folder, relative + name + L"\\"));
        } else {
            const auto bytes = readFileBytes(folder + relative + name);
            tree[relative + name] = bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
        }
    } while (FindNextFileW(search.get(), &found));
    return tree;
}

void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    {
        const UniqueFindHandle search(FindFirstFileW((folder + L"*").c_str(), &found));
        if (search) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + name;
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    removeDirectoryLink(path);
                else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeTree(path + L"\\");
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(search.get(), &found));
        }
    }
    RemoveDirectoryW(folder.c_str());
}

std::wstring pendingRenames()
{
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, &raw))
        return {};
    const UniqueRegKey key(raw);
    std::vector<wchar_t> data(1 << 16);
    DWORD bytes = DWORD(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), L"PendingFileRenameOperations", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data.data()), &bytes))
        return {};
    std::wstring text(data.data(), bytes / sizeof(wchar_t));
    std::replace(text.begin(), text.end(), L'\0', L'|');
    return text;
}

bool recorded(const std::wstring& installFolder)
{
    HKEY raw = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\VidoraSetup\\InterruptedUpdates", 0,
                      KEY_READ | KEY_WOW64_32KEY, &raw))
        return false;
    const UniqueRegKey key(raw);
    return RegQueryValueExW(key.get(), installFolder.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

class UpdateBackupTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // Process ids come back quickly under Wine: count up to a new folder.
        static int s_folders = 0;
        do
            base = std::wstring(temp) + L"vidora 备份 " + std::to_wstring(GetCurrentProcessId()) + L"." +
                   std::to_wstring(++s_folders) + L"\\";
        while (!CreateDirectoryW(base.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
        install = base + L"install\\";
        outside = base + L"outside\\";
        ASSERT_TRUE(CreateDirectoryW(install.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
        write(outside + L"keep.txt", "outside");
        write(install + L"a.dll", "earlier a");
        write(install + L"read-only.dat", "earlier read-only");
        ASSERT_TRUE(SetFileAttributesW((install + L"read-only.dat").c_str(), FILE_ATTRIBUTE_READONLY));
        ASSERT_TRUE(CreateDirectoryW((install + L"Resource").c_str(), nullptr));
        write(install + L"Resource\\skin.rpk", "earlier skin");
        earlier = treeOf(install);
    }

    void TearDown() override { removeTree(base); }

    static void write(const std::wstring& path, const std::string& text)
    {
        ASSERT_TRUE(writeFileBytes(path, text.data(), text.size())) << toUtf8(path);
    }

    // An update that replaces every earlier file and adds a file and a folder.
    void update(UpdateBackup& backup)
    {
        for (const wchar_t* name : {L"a.dll", L"read-only.dat", L"Resource\\skin.rpk", L"new.dll", L"Fresh",
                                    L"Fresh\\x.bin"}) {
            ASSERT_TRUE(backup.backUp(install + name)) << toUtf8(name);
            if (std::wstring(name) == L"Fresh")
                ASSERT_TRUE(CreateDirectoryW((install + name).c_str(), nullptr));
            else
                write(install + name, "new " + toUtf8(name));
        }
    }

    std::wstring base, install, outside;
    std::map<std::wstring, std::string> earlier;
};

TEST_F(UpdateBackupTest, ARollbackPutsBackEveryFileAndRemovesTheNewOnes)
{
    auto backup = UpdateBackup::begin(install);
    ASSERT_TRUE(backup);
    const DWORD attributes = GetFileAttributesW((install + UpdateBackup::kFolderName).c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    // Wine shows what other users may do there; the exact entries (system
    // and administrators only, nothing inherited) only Windows shows.
    const std::optional<ACCESS_MASK> others = FolderRights::othersAccess(install + UpdateBackup::kFolderName);
    ASSERT_TRUE(others);
    EXPECT_EQ(*others & FolderRights::kChangingRights, 0u)
        << toUtf8(FolderRights::dacl(install + UpdateBackup::kFolderName).value_or(L"?"));
    EXPECT_TRUE(recorded(install)) << "the machine-wide record names the folder";
    update(*backup);
    ASSERT_NE(treeOf(install), earlier);
    EXPECT_TRUE(backup->backUp(install + L"a.dll")) << "a second backup of a path keeps the first";

    EXPECT_TRUE(backup->rollback());

    EXPECT_EQ(treeOf(install), earlier);
    EXPECT_TRUE(GetFileAttributesW((install + L"read-only.dat").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(recorded(install));
}

TEST_F(UpdateBackupTest, ADroppedUpdateIsRolledBackAndACommittedOneLeavesNoBackup)
{
    update(*UpdateBackup::begin(install));
    EXPECT_EQ(treeOf(install), earlier) << "dropped before it was committed";

    auto backup = UpdateBackup::begin(install);
    update(*backup);
    const auto updated = treeOf(install);
    // A program still holds an earlier file: it goes at the next boot.
    const std::wstring saved = install + UpdateBackup::kFolderName + L"\\a.dll";
    UniqueHandle holder(CreateFileW(saved.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);

    EXPECT_TRUE(backup->commit());
    backup.reset();

    auto expected = updated;
    expected.erase(UpdateBackup::kFolderName);
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.rfind(std::wstring(UpdateBackup::kFolderName) + L"\\", 0) == 0 ? expected.erase(it) : std::next(it);
    auto left = treeOf(install);
    ASSERT_TRUE(exists(saved));
    EXPECT_NE(pendingRenames().find(saved), std::wstring::npos) << "deleted at the next boot";
    left.erase(UpdateBackup::kFolderName);
    left.erase(std::wstring(UpdateBackup::kFolderName) + L"\\a.dll");
    EXPECT_EQ(left, expected);
    EXPECT_FALSE(recorded(install));

    // Before that boot, the next update takes a backup folder of its own.
    const auto committed = treeOf(install);
    {
        auto next = UpdateBackup::begin(install);
        ASSERT_TRUE(next) << "an earlier backup still in use does not block the next update";
        for (const wchar_t* name : {L"a.dll", L"newer.dll"}) {
            ASSERT_TRUE(next->backUp(install + name)) << toUtf8(name);
            write(install + name, "newer");
        }
        EXPECT_TRUE(next->rollback());
    }
    EXPECT_EQ(treeOf(install), committed);
    holder.reset();
    EXPECT_TRUE(UpdateBackup::recoverFolder(install));
    EXPECT_EQ(treeOf(install), expected) << "the leftover goes once it is free";
}

// A running update is left alone; what a kill leaves (the journal, the
// backed-up files, the machine-wide record, no handles) is rolled back at
// the next start. The last journal line, cut short, names a step that never
// started.
TEST_F(UpdateBackupTest, TheJournalRollsBackAKilledUpdateButNotARunningOne)
{
    {
        auto running = UpdateBackup::begin(install);
        update(*running);
        const auto updated = treeOf(install);
        UpdateBackup::recoverInterrupted();
        EXPECT_FALSE(UpdateBackup::recoverFolder(install)) << "a running update is left alone";
        EXPECT_EQ(treeOf(install), updated);
    }
    EXPECT_EQ(treeOf(install), earlier);

    const std::wstring backup = install + UpdateBackup::kFolderName + L"\\";
    ASSERT_TRUE(CreateDirectoryW(backup.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((backup + L"Resource").c_str(), nullptr));
    for (const wchar_t* name : {L"a.dll", L"read-only.dat", L"Resource\\skin.rpk"}) {
        ASSERT_TRUE(MoveFileW((install + name).c_str(), (backup + name).c_str()));
        write(install + name, "new");
    }
    ASSERT_TRUE(CreateDirectoryW((install + L"Fresh").c_str(), nullptr));
    write(install + L"Fresh\\x.bin", "new");
    write(install + L"never.dll", "not reached");
    write(backup + UpdateBackup::kJournalName,
          "moved\ta.dll\nmoved\tread-only.dat\nmoved\tResource\\skin.rpk\nnew\tFresh\nnew\tFresh\\x.bin\nmoved\tnever.dll");
    HKEY raw = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\VidoraSetup\\InterruptedUpdates", 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &raw, nullptr), ERROR_SUCCESS);
    RegSetValueExW(raw, install.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
    RegCloseKey(raw);

    UpdateBackup::recoverInterrupted();

    auto expected = earlier;
    expected[L"never.dll"] = "not reached";
    EXPECT_EQ(treeOf(install), expected);
    EXPECT_TRUE(GetFileAttributesW((install + L"read-only.dat").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(recorded(install));
}

// Hostile contents of an install folder that users may write to: a link at
// the backup folder's name, a journal naming paths outside, a folder link
// on the way to a file. Nothing outside the install folder changes.
TEST_F(UpdateBackupTest, LinksAndPlantedJournalsNeverReachOutsideTheInstallFolder)
{
    const auto outsideBefore = treeOf(outside);
    const std::wstring backupName = install + UpdateBackup::kFolderName;
    ASSERT_TRUE(makeDirectoryLink(backupName, outside));
    {
        // A junction is removed itself and a real folder made; Wine cannot
        // remove the host's symbolic link it shows instead, so there the
        // backup takes the next name.
        auto backup = UpdateBackup::begin(install);
        ASSERT_TRUE(backup);
        EXPECT_EQ(treeOf(outside), outsideBefore) << "nothing written through the link";
        removeDirectoryLink(backupName);
        for (const std::wstring& path : {outside + L"keep.txt", install + L"..\\outside\\keep.txt", install,
                                          install + UpdateBackup::kFolderName + L"\\journal", std::wstring(L"C:\\x")})
            EXPECT_FALSE(backup->backUp(path)) << toUtf8(path);
        ASSERT_TRUE(makeDirectoryLink(install + L"Linked", outside));
        EXPECT_FALSE(backup->backUp(install + L"Linked\\keep.txt")) << "not through a folder link";
        // A hard link in the install folder to a file outside: the link is
        // moved away and, once the update succeeds, removed; the file stays.
        ASSERT_TRUE(DeleteFileW((install + L"a.dll").c_str()));
        ASSERT_TRUE(makeHardLink(install + L"a.dll", outside + L"keep.txt"));
        EXPECT_TRUE(backup->backUp(install + L"a.dll"));
        write(install + L"a.dll", "new a");
        EXPECT_TRUE(backup->commit());
    }
    EXPECT_EQ(treeOf(outside), outsideBefore);

    // A planted journal, as a user could leave in a folder of theirs.
    ASSERT_TRUE(CreateDirectoryW(backupName.c_str(), nullptr));
    write(backupName + L"\\journal", "new\t..\\outside\\keep.txt\nnew\tLinked\\keep.txt\nnew\tC:\\x\nmoved\t..\\outside\\keep.txt\n");
    EXPECT_TRUE(UpdateBackup::recoverFolder(install));
    EXPECT_EQ(treeOf(outside), outsideBefore);
    EXPECT_FALSE(exists(backupName));
    removeDirectoryLink(install + L"Linked");
}

// The script functions, and the state that closes with an update running.
TEST_F(UpdateBackupTest, ScriptsDriveTheBackupAndAClosedStateRollsBack)
{
    ASSERT_TRUE(ScriptHost::start());
    lua_State* L = ScriptHost::state();
    setGlobalText(L, "install", install);
    EXPECT_EQ(chunkResults(L, "return backUpFile(install .. 'a.dll'), commitUpdate(), rollbackUpdate()"),
              (std::vector<std::string>{"false", "false", "false"})) << "no update running";
    EXPECT_EQ(chunkResults(L, "return beginUpdate(install), beginUpdate(install), backUpFile(install .. 'a.dll'),"
                              " recordComServer(install .. 'a.dll')"),
              (std::vector<std::string>{"true", "false", "true", "true"}));
    EXPECT_FALSE(exists(install + L"a.dll"));
    // The server to register again is kept where only administrators write,
    // never in the journal inside the install folder.
    const auto journal = treeOf(install).at(std::wstring(UpdateBackup::kFolderName) + L"\\" + UpdateBackup::kJournalName);
    EXPECT_EQ(journal.find("com"), std::string::npos) << journal;
    wchar_t recordText[MAX_PATH * 2] = {};
    DWORD bytes = sizeof recordText;
    EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\VidoraSetup\\InterruptedUpdates", install.c_str(),
                           RRF_RT_REG_SZ, nullptr, recordText, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(recordText), install + L"a.dll");
    ScriptHost::close();
    EXPECT_EQ(treeOf(install), earlier);

    ASSERT_TRUE(ScriptHost::start());
    L = ScriptHost::state();
    setGlobalText(L, "install", install);
    {
        // A batch stops at the first file that cannot be moved (held by a
        // program), with the files before it backed up.
        const UniqueHandle held(CreateFileW((install + L"read-only.dat").c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held);
        EXPECT_EQ(chunkResults(L, "return beginUpdate(install), backUpFiles({install .. 'new.dll', install .. 'Resource\\\\skin.rpk',"
                                  " install .. 'read-only.dat', install .. 'a.dll'})"),
                  (std::vector<std::string>{"true", "2"}));
    }
    EXPECT_TRUE(exists(install + L"a.dll")) << "nothing after the held file";
    EXPECT_FALSE(exists(install + L"Resource\\skin.rpk"));
    EXPECT_EQ(chunkResults(L, "return rollbackUpdate()"), std::vector<std::string>{"true"});
    EXPECT_EQ(treeOf(install), earlier);
    EXPECT_EQ(chunkResults(L, "return beginUpdate(install), backUpFile(install .. 'a.dll'), commitUpdate()"),
              (std::vector<std::string>{"true", "true", "true"}));
    ScriptHost::close();
    EXPECT_FALSE(exists(install + L"a.dll"));
    EXPECT_FALSE(exists(install + UpdateBackup::kFolderName));
}

TEST(UpdateFunctionsTest, VersionsCompareAsNumbersAndFreeSpaceIsThatOfTheVolume)
{
    ASSERT_TRUE(ScriptHost::start());
    lua_State* L = ScriptHost::state();
    const struct {
        const char* a;
        const char* b;
        const char* result;
    } versions[] = {
        {"4.2.0.99", "4.2.0.99", "0"}, {"4.2.0.100", "4.2.0.99", "1"}, {"4.2", "4.2.0.0", "0"},
        {"3.9.9.999", "4.0", "-1"},    {"4.2.x", "4.2", nullptr},      {"", "1", nullptr},
        {"4..2", "4.2", nullptr},
    };
    for (const auto& c : versions)
        EXPECT_EQ(chunkResults(L, std::string("return compareVersions('") + c.a + "', '" + c.b + "')"),
                  c.result ? std::vector<std::string>{c.result} : std::vector<std::string>{})
            << c.a << " vs " << c.b;

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    setGlobalText(L, "temp", temp);
    const std::vector<std::string> free = chunkResults(
        L, "local a, b = getFreeDiskSpace(temp), getFreeDiskSpace(temp .. 'no such\\\\folder\\\\') "
           "return a ~= nil and a > 0, math.abs(a - b) < 64 * 1024 * 1024, getFreeDiskSpace('')");
    EXPECT_EQ(free, (std::vector<std::string>{"true", "true"})) << "nothing for an empty path";
    ScriptHost::close();
}

// Which programs hold a file comes from the system's Restart Manager, loaded
// from the system folder only: a library of that name beside this program,
// which Wine is told to load native-first (as Windows searches the program's
// folder first), is never taken, while a plain LoadLibrary takes it. Wine 8's
// Restart Manager answers but names no program; Windows names this one.
TEST(UpdateFunctionsTest, ProgramsHoldingFilesComeFromTheSystemsRestartManagerOnly)
{
    wchar_t self[MAX_PATH] = {};
    const std::wstring program(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
    const std::wstring folder = program.substr(0, program.find_last_of(L'\\') + 1);
    const std::wstring name = program.substr(folder.size());
    const std::wstring planted = folder + L"rstrtmgr.dll";
    ASSERT_TRUE(writeFileBytes(planted, "MZ planted", 10));
    const std::wstring overrides = L"Software\\Wine\\AppDefaults\\" + name + L"\\DllOverrides";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, overrides.c_str(), L"rstrtmgr", REG_SZ, L"native,builtin",
                              sizeof L"native,builtin"),
              ERROR_SUCCESS);
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring heldPath = std::wstring(temp) + L"vidora held " + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(writeFileBytes(heldPath, "held", 4));
    const UniqueHandle held(CreateFileW(heldPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));

    ASSERT_TRUE(ScriptHost::start());
    lua_State* L = ScriptHost::state();
    setGlobalText(L, "held", heldPath);
    const std::vector<std::string> found = chunkResults(
        L, "local programs = getProgramsHolding({held}) "
           "return type(programs), programs and #programs, programs and programs[1]");
    ScriptHost::close();
    const UniqueModule plain(LoadLibraryW(L"rstrtmgr.dll"));
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Wine\\AppDefaults\\" + name).c_str());
    DeleteFileW(planted.c_str());
    DeleteFileW(heldPath.c_str());

    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], "table") << "the system's library answers";
    if (found[1] != "0") {
        EXPECT_EQ(toWide(found[2]), program);
    }
    std::printf("Restart Manager names %s program(s) holding a file; a plain load of the planted library %s\n",
                found[1].c_str(), plain ? "found a library" : "failed on the planted file");
    EXPECT_FALSE(plain) << "the planted file stands first for a plain load";
}

} // namespace

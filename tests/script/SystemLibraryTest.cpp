// The system library as scripts call it, against Wine's real registry, file
// system, shell and processes.

#include "tests/script/ChunkResults.h"
#include "tests/support/FileLinks.h"
#include "tests/support/MessageBoxHook.h"
#include "script/ScriptHost.h"
#include "script/SystemLibrary.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"
#include "runtime/Utf8.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <sddl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>

using Strings = std::vector<std::string>;
using namespace TestSupport;

namespace {

// The whole vector is compared, so the number of results counts too: an empty list means that the
// chunk must return nothing at all.
struct Step {
    const char* chunk;
    Strings results;
};

std::wstring withBackslashes(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// True for files and folders alike, unlike the script's fileExists, which must answer false for a
// folder.
bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Each test gets a fresh script state and a folder of its own. Globals that a chunk sets (key,
// hive, longest) live on for the later chunks of the same test and go with the state.
class SystemLibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(ScriptHost::start());
        L = ScriptHost::state();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // Process ids come back quickly under Wine: count up to a new folder.
        static int s_folders = 0;
        // Only a name already taken leads to another round; any other error ends the loop and the
        // assert below reports it. In process 40 the first try ends in "40.1", the next in "40.2",
        // and the counter is static, so a later test goes on from there.
        do
            root = temp + (L"vidora 脚本 " + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++s_folders));
        while (!CreateDirectoryW(root.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(exists(root));
        // Passed as globals and not pasted into the chunks, so their backslashes need no escaping
        // for Lua.
        setGlobalText(L, "root", root);
        setGlobalText(L, "program", withBackslashes(TEST_PROGRAM));
    }

    void TearDown() override
    {
        // The cleanup is itself a script call, so it has to come before the state is closed.
        run("removeDirectory(root)");
        ScriptHost::close();
    }

    Strings run(const std::string& chunk) { return chunkResults(L, chunk); }

    // Steps run in order on the same state, files and registry, so a step may build on those
    // before it. EXPECT lets the rest run after a mismatch, and the trace names the chunk that
    // failed.
    void runSteps(std::initializer_list<Step> steps)
    {
        for (const Step& step : steps) {
            SCOPED_TRACE(step.chunk);
            EXPECT_EQ(run(step.chunk), step.results);
        }
    }

    std::wstring path(std::wstring_view relative) const { return root + L"\\" + std::wstring(relative); }

    // A failed write leaves only this helper: the test is marked as failed but its body goes on.
    void writeFile(std::wstring_view relative, const std::string& text) const
    {
        ASSERT_TRUE(writeFileBytes(path(relative), text.data(), text.size()));
    }

    // The marker text turns a file that cannot be read into a plain mismatch in the caller's
    // comparison.
    std::string fileText(std::wstring_view relative) const
    {
        const auto bytes = readFileBytes(path(relative));
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
    }

    // Belongs to ScriptHost and is valid from start() in SetUp to close() in TearDown.
    lua_State* L = nullptr;
    std::wstring root;
};

TEST_F(SystemLibraryTest, FilesAreCopiedMovedAndRemoved)
{
    writeFile(L"one.txt", "first");
    writeFile(L"busy.txt", "old");
    ASSERT_TRUE(CreateDirectoryW(path(L"子").c_str(), nullptr));
    // Copying and moving both replace an existing file. busy.txt starts as "old", takes "first"
    // from the second step and is then moved over 子\two.txt, so the check below would read "old"
    // if that copy had left its target alone.
    runSteps({
        {R"(return copyFile(root .. '\\one.txt', root .. '\\two.txt'))", {"true"}},
        {R"(return copyFile(root .. '\\one.txt', root .. '\\busy.txt'))", {"true"}},
        {R"(return copyFile(root .. '\\none.txt', root .. '\\three.txt'))", {"false"}},
        {R"(return moveFile(root .. '\\two.txt', root .. '\\子\\two.txt'))", {"true"}},
        {R"(return moveFile(root .. '\\busy.txt', root .. '\\子\\two.txt'))", {"true"}},
        {R"(return moveFile(root .. '\\none.txt', root .. '\\four.txt'))", {"false"}},
        {R"(return fileExists(root .. '\\子\\two.txt'), fileExists(root .. '\\two.txt'), fileExists(root .. '\\子'))",
         {"true", "false", "false"}},
    });
    EXPECT_EQ(fileText(L"子\\two.txt"), "first");

    // Windows refuses to delete a read-only file, so removeFile has to clear the attribute first.
    // The second removal finds no file and must say so.
    SetFileAttributesW(path(L"one.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    runSteps({
        {R"(return removeFile(root .. '\\one.txt'))", {"true"}},
        {R"(return removeFile(root .. '\\one.txt'), fileExists(root .. '\\one.txt'))", {"false", "false"}},
    });
}

TEST_F(SystemLibraryTest, CreateDirectoryMakesEveryParentAndTellsWhetherTheFolderExists)
{
    writeFile(L"file", "");
    // The result tells whether the folder is there afterwards, not whether it was made: the second
    // step repeats the first with other slashes and one at the end, and still gets true. A plain
    // file as parent and a character that names may not hold both give false.
    runSteps({
        {R"(return createDirectory(root .. '/新建/深\\层'))", {"true"}},
        {R"(return createDirectory(root .. '\\新建\\深\\层\\'))", {"true"}},
        {R"(return createDirectory(root .. '\\file\\sub'))", {"false"}},
        {R"(return createDirectory(root .. '\\bad|name'))", {"false"}},
        {R"(return createDirectory(''), createDirectory())", {"false", "false"}},
    });
    EXPECT_TRUE(exists(path(L"新建\\深\\层")));
}

TEST_F(SystemLibraryTest, RemoveDirectoryDeletesTheWholeTreeAndEmptinessIsReported)
{
    ASSERT_TRUE(CreateDirectoryW(path(L"tree").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(path(L"tree\\sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(path(L"tree\\sub\\empty").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(path(L"empty").c_str(), nullptr));
    writeFile(L"tree\\a.txt", "a");
    writeFile(L"tree\\sub\\只读.txt", "b");
    // Windows deletes neither a read-only file nor a read-only folder, so the removal must clear
    // the attribute on both on its way down.
    SetFileAttributesW(path(L"tree\\sub\\只读.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(path(L"tree\\sub").c_str(), FILE_ATTRIBUTE_READONLY);
    // A missing folder counts as empty, while a path to a file does not. That is why the last step
    // gives true once the tree is gone, and why the folder itself is checked separately below.
    runSteps({
        {R"(return directoryEmpty(root .. '\\tree'), directoryEmpty(root .. '\\empty'))", {"false", "true"}},
        {R"(return directoryEmpty(root .. '\\missing'), directoryEmpty(root .. '\\tree\\a.txt'))", {"true", "false"}},
        {R"(return removeDirectory(root .. '/tree'))", {}},
        {R"(return directoryEmpty(root .. '\\tree'))", {"true"}},
    });
    EXPECT_FALSE(exists(path(L"tree")));
}

TEST_F(SystemLibraryTest, RemoveDirectoryNeverEntersALink)
{
    // The link stands in three places: inside the tree to remove, as the very path to remove, and
    // as a parent of that path. Each case has its own folder, so a link left by one does not
    // disturb the next.
    const struct {
        const wchar_t* tree;
        const char* chunk;
    } cases[] = {
        {L"holds a link", R"(removeDirectory(root .. '\\holds a link'))"},
        {L"is a link", R"(removeDirectory(root .. '\\is a link\\link'))"},
        // The data folder itself a link: what the worker removes below it.
        {L"in the path",
         R"(removeDirectory(root .. '\\in the path\\link\\codecs'))"
         R"( removeFile(root .. '\\in the path\\link\\keep.txt'))"},
    };
    // The names in the target match those that the third case asks for, so a removal that followed
    // the link would find and delete them.
    ASSERT_TRUE(CreateDirectoryW(path(L"target").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(path(L"target\\codecs").c_str(), nullptr));
    writeFile(L"target\\keep.txt", "kept");
    writeFile(L"target\\codecs\\codec.dll", "codec");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::wstring tree = c.tree;
        ASSERT_TRUE(CreateDirectoryW(path(tree).c_str(), nullptr));
        writeFile(tree + L"\\own.txt", "own");
        // Skipping leaves the test body at once; TearDown still removes what was made so far.
        if (!makeDirectoryLink(path(tree + L"\\link"), path(L"target")))
            GTEST_SKIP() << "no folder links on this system";
        run(c.chunk);
        EXPECT_EQ(fileText(L"target\\keep.txt"), "kept");
        EXPECT_EQ(fileText(L"target\\codecs\\codec.dll"), "codec");
        // Wine cannot remove a link to a folder yet; Windows removes the junction itself.
        removeDirectoryLink(path(tree + L"\\link"));
    }
    // Proves that removal took place at all: a removeDirectory that did nothing would pass every
    // check in the loop.
    EXPECT_FALSE(exists(path(L"holds a link\\own.txt")));
}

TEST_F(SystemLibraryTest, VolumesAreFixedDrivesOnly)
{
    // Bit 0 of the mask is A:, bit 25 is Z:. Counting down leaves the lowest free letter: with
    // only C: and Z: in use the result is A:\. If every letter is taken the question mark stays,
    // which names no volume either.
    wchar_t unused[] = L"?:\\";
    const DWORD drives = GetLogicalDrives();
    for (int letter = 25; letter >= 0; --letter) {
        if (!(drives & (1u << letter)))
            unused[0] = wchar_t(L'A' + letter);
    }
    setGlobalText(L, "unused", unused);
    EXPECT_EQ(run("return volumeExists('C:\\\\'), volumeExists(unused), volumeExists()"),
              (Strings{"true", "false", "false"}));
}

// For pasting into quoted Lua text only: C++ turns the four backslashes into two, and Lua turns
// those into one. The registry functions of Windows need the single form.
constexpr const char* kRegistryKey = "Software\\\\VidoraScriptTests";

TEST_F(SystemLibraryTest, RegistryValuesAreWrittenReadAndDeletedUnderEveryWritableRoot)
{
    // The process id at the end keeps two runs at the same time from sharing a key.
    run(std::string("key = '") + kRegistryKey + "' .. '" + std::to_string(GetCurrentProcessId()) + "'");
    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS"}) {
        SCOPED_TRACE(root);
        // Under HKEY_USERS the key goes below .DEFAULT, an existing user's branch. The global key
        // keeps that prefix afterwards, so this root stands last in the list.
        run(std::string("hive = ") + root + (std::string(root) == "HKEY_USERS" ? " key = '.DEFAULT\\\\' .. key" : ""));
        // Order matters: later steps use the globals long and longest and the values written
        // before. Parentheses round a call cut it to exactly one value, nil if there was none,
        // while select('#', ...) shows that an absent value or key gives no result at all. 32767
        // characters still come back, one more does not; -5 must come back signed, not as
        // 4294967291. The last step deletes the key together with its subkey 深.
        runSteps({
            {"regWriteString(hive, key .. '\\\\深', '名字', '中文的值')"
             " return regQueryString(hive, key .. '\\\\深', '名字')",
             {"中文的值"}},
            {"regWriteString(hive, key, nil, 'default') return regQueryString(hive, key, '')", {"default"}},
            {"long = string.rep('x', 300) regWriteString(hive, key, 'long', long)"
             " return regQueryString(hive, key, 'long') == long",
             {"true"}},
            {"longest = string.rep('y', 32767) regWriteString(hive, key, 'longest', longest)"
             " return regQueryString(hive, key, 'longest') == longest",
             {"true"}},
            {"regWriteString(hive, key, 'too long', longest .. 'y') return (regQueryString(hive, key, 'too long'))",
             {"nil"}},
            {"regWriteInteger(hive, key, 'number', -5) return regQueryInteger(hive, key, 'number')", {"-5"}},
            {"return (regQueryString(hive, key, 'number')), (regQueryInteger(hive, key, 'long'))", {"nil", "nil"}},
            {"return select('#', regQueryString(hive, key, 'absent'))", {"0"}},
            {"return select('#', regQueryString(hive, key .. 'x', 'long'))", {"0"}},
            {"regDeleteValue(hive, key, 'long') return (regQueryString(hive, key, 'long'))", {"nil"}},
            {"regDeleteSubKey(hive, key) return (regQueryString(hive, key .. '\\\\深', '名字')),"
             " (regQueryInteger(hive, key, 'number'))",
             {"nil", "nil"}},
        });
    }
}

TEST_F(SystemLibraryTest, RegistryRootsAreThePredefinedKeysAsSignedNumbers)
{
    // The predefined keys start at 0x80000000, which is -2147483648 as a signed 32-bit number;
    // each following one is 1 higher.
    EXPECT_EQ(run("return HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS"),
              (Strings{"-2147483648", "-2147483647", "-2147483646", "-2147483645"}));
    runSteps({
        {"regWriteString(HKEY_CLASSES_ROOT, 'vidora.scripttest', '', 'seen')"
         " return regQueryString(HKEY_CLASSES_ROOT, 'vidora.scripttest', '')",
         {"seen"}},
        {"regDeleteSubKey(HKEY_CLASSES_ROOT, 'vidora.scripttest')"
         " return (regQueryString(HKEY_CLASSES_ROOT, 'vidora.scripttest', ''))",
         {"nil"}},
    });
}

// Grants everyone read access only, as keys that an administrator may read but not write.
void setKeyAccess(const wchar_t* subkey, const wchar_t* descriptor)
{
    // Asks for WRITE_DAC alone, which Windows grants to the owner of a key whatever its access
    // list says, so the second call can still open a key that the first made read-only.
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, WRITE_DAC, &opened), ERROR_SUCCESS);
    const UniqueRegKey key(opened);
    PSECURITY_DESCRIPTOR security = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1, &security, nullptr));
    EXPECT_EQ(RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, security), ERROR_SUCCESS);
    // The conversion allocates the descriptor with LocalAlloc and leaves it to the caller to free.
    LocalFree(security);
}

TEST_F(SystemLibraryTest, KeysThatMayOnlyBeReadStillAnswer)
{
    // Single backslashes after C++, since this text reaches Lua as a global and the Windows calls
    // directly.
    const std::wstring subkey = L"Software\\VidoraScriptTests" + std::to_wstring(GetCurrentProcessId()) + L"\\ReadOnly";
    setGlobalText(L, "key", subkey);
    run("regWriteString(HKEY_CURRENT_USER, key, 'text', 'readable')"
        " regWriteInteger(HKEY_CURRENT_USER, key, 'number', 12)");
    // P shuts out inherited entries, so the one entry left, read access (KR) for everyone (WD),
    // decides alone.
    setKeyAccess(subkey.c_str(), L"D:P(A;;KR;;;WD)");
    // The write must fail without a script error and leave 12 in place; both queries must get by
    // with read access.
    EXPECT_EQ(run("regWriteInteger(HKEY_CURRENT_USER, key, 'number', 13)"
                  " return regQueryString(HKEY_CURRENT_USER, key, 'text'),"
                  " regQueryInteger(HKEY_CURRENT_USER, key, 'number')"),
              (Strings{"readable", "12"}));
    // Full access has to return before the key can be deleted. The greedy match keeps all before
    // the last backslash, so the parent goes and ReadOnly with it.
    setKeyAccess(subkey.c_str(), L"D:P(A;;KA;;;WD)");
    run("regDeleteSubKey(HKEY_CURRENT_USER, key:match('^(.*)\\\\'))");
}

TEST_F(SystemLibraryTest, DeletingWithoutASubkeyLeavesTheRootAlone)
{
    // The canary lies under the same root: a call that took the missing subkey as the root itself
    // would delete it along with the user's other keys.
    run(std::string("key = '") + kRegistryKey + "Canary' regWriteString(HKEY_CURRENT_USER, key, 'v', 'alive')"
        " regDeleteSubKey(HKEY_CURRENT_USER) regDeleteSubKey(HKEY_CURRENT_USER, '')");
    // The value is read into a local first, because the key is deleted before the chunk returns.
    EXPECT_EQ(run("local v = regQueryString(HKEY_CURRENT_USER, key, 'v') regDeleteSubKey(HKEY_CURRENT_USER, key)"
                  " return v"),
              Strings{"alive"});
}

// Needs COM initialised on the calling thread. A failure comes back as a text in brackets, so the
// comparison in the test shows how far it got.
std::wstring shortcutTarget(const std::wstring& linkFile)
{
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return L"(no shell link object)";
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = L"(not loaded)";
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        // The item list keeps the full Unicode path (Wine's path field is ANSI).
        PIDLIST_ABSOLUTE item = nullptr;
        if (SUCCEEDED(file->Load(linkFile.c_str(), STGM_READ)) && SUCCEEDED(link->GetIDList(&item)) && item) {
            SHGetPathFromIDListW(item, target);
            CoTaskMemFree(item);
        }
        file->Release();
    }
    link->Release();
    return target;
}

TEST_F(SystemLibraryTest, AShortcutResolvesToItsTarget)
{
    writeFile(L"目标.exe", "");
    EXPECT_EQ(run(R"(return createShortCut(root .. '\\目标.exe', root .. '\\快捷方式.lnk'))"), Strings{"true"});
    EXPECT_EQ(run(R"(return createShortCut(root .. '\\目标.exe', root .. '\\missing\\x.lnk'))"), Strings{"false"});
    // Comes after the chunks, so createShortCut cannot lean on this initialisation; shortcutTarget
    // releases its objects before COM is closed again.
    CoInitialize(nullptr);
    EXPECT_EQ(shortcutTarget(path(L"快捷方式.lnk")), path(L"目标.exe"));
    CoUninitialize();
}

TEST_F(SystemLibraryTest, ShellExecuteWaitsFiveSecondsForTheProgramWithMask64)
{
    // With 64 the call waits and adds the exit code to its result; with 0 it reports only that the
    // start succeeded.
    runSteps({
        {"return shellExecuteEx(program, 'exit 7', 'open', 0, 64)", {"true", "7"}},
        {"return shellExecuteEx(program, 'exit 7', 'open', 0, 0)", {"true"}},
        {"return shellExecuteEx(root .. '\\\\missing.exe', '', 'open', 0, 64)", {"false"}},
    });

    // The program opens both events by name, so they must exist before it starts; the process id
    // keeps the names apart between runs.
    const std::wstring started = L"VidoraScriptTest.started." + std::to_wstring(GetCurrentProcessId());
    const std::wstring release = L"VidoraScriptTest.release." + std::to_wstring(GetCurrentProcessId());
    UniqueHandle startedEvent(CreateEventW(nullptr, TRUE, FALSE, started.c_str()));
    UniqueHandle releaseEvent(CreateEventW(nullptr, TRUE, FALSE, release.c_str()));
    setGlobalText(L, "holdArguments", L"hold " + started + L" " + release);
    // The program holds longer than the wait, so the answer is false although it was started,
    // which the event below proves.
    EXPECT_EQ(run("return shellExecuteEx(program, holdArguments, 'open', 0, 64)"), Strings{"false"});
    EXPECT_EQ(WaitForSingleObject(startedEvent.get(), 10000), WAIT_OBJECT_0) << "the program was not started";
    // Lets the program end now; otherwise it would stay until its own limit of a minute.
    SetEvent(releaseEvent.get());
}

TEST_F(SystemLibraryTest, ProcessesAreFoundAndEndedByTheirFullPath)
{
    const std::wstring program = withBackslashes(TEST_PROGRAM);
    const std::wstring started = L"VidoraScriptTest.up." + std::to_wstring(GetCurrentProcessId());
    const std::wstring release = L"VidoraScriptTest.never." + std::to_wstring(GetCurrentProcessId());
    UniqueHandle startedEvent(CreateEventW(nullptr, TRUE, FALSE, started.c_str()));
    UniqueHandle releaseEvent(CreateEventW(nullptr, TRUE, FALSE, release.c_str()));
    // The quotes keep a path with spaces in one piece. CreateProcessW may write into this buffer,
    // so the string cannot be const.
    std::wstring command = L"\"" + program + L"\" hold " + started + L" " + release;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &info));
    UniqueHandle process(info.hProcess);
    UniqueHandle thread(info.hThread);
    // Searching before the program signals could miss a process that is still starting. The
    // release event stays unset, so that killProcess is what ends it.
    ASSERT_EQ(WaitForSingleObject(startedEvent.get(), 10000), WAIT_OBJECT_0);

    // The upper-case path shows that case does not matter; a path that is not running gives no
    // result, not false.
    runSteps({
        {"return isProcessRunning(program), isProcessRunning(program:upper())", {"true", "true"}},
        {"return select('#', isProcessRunning(program .. '.not'))", {"0"}},
        {"killProcess(program) return select('#', isProcessRunning(program))", {"0"}},
    });
    // A wait of zero passes only if the process has already ended.
    EXPECT_EQ(WaitForSingleObject(process.get(), 0), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    // killProcess ends the program with -8, which reads as 4294967288 here and differs from the 0,
    // 2 and 3 that hold itself returns.
    EXPECT_EQ(exitCode, DWORD(-8));

    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    EXPECT_EQ(run("return getProcessPath(), isProcessRunning(getProcessPath())"), (Strings{toUtf8(self), "true"}));
}

TEST_F(SystemLibraryTest, SpecialFoldersExist)
{
    // These come without a backslash at the end, so scripts add one before a name; getTempFolder,
    // checked below, does end in one.
    const char* folders[] = {"getAppDataFolder", "getProgramFolder", "getDesktopFolder", "getStartMenuFolder",
                             "getSystemFolder"};
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        const Strings result = run(std::string("return ") + folder + "()");
        ASSERT_EQ(result.size(), 1u);
        const DWORD attributes = GetFileAttributesW(toWide(result[0]).c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
        EXPECT_NE(result[0].back(), '\\');
    }
    runSteps({
        {"local t = getTempFolder() return t:sub(-1), directoryEmpty(t)", {"\\", "false"}},
        // Later setup steps run system programs by full path.
        {"return fileExists(getSystemFolder() .. '\\\\regsvr32.exe')", {"true"}},
        // The test prefix is a 64-bit Windows.
        {"return isWOW32(), isVista()", {"false", "true"}},
    });
}

TEST_F(SystemLibraryTest, ProcessSettingsReachTheProcess)
{
    // Kept for the end of the test: Windows does not remove a folder that is some process's
    // current directory, so TearDown could not delete root.
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    run("setCurrentDirectory(root) setEnvVar('VIDORA_SCRIPT_TEST', '值 1')");
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::wstring(current), root);
    wchar_t value[32] = L"";
    GetEnvironmentVariableW(L"VIDORA_SCRIPT_TEST", value, 32);
    EXPECT_EQ(std::wstring(value), L"值 1");
    SetCurrentDirectoryW(previous);
}

TEST_F(SystemLibraryTest, MessageBoxesShowTheScriptsTextAndAnswerTheButton)
{
    // Must exist before the chunk runs, or a real box would wait for a person. It answers No, and
    // IDNO is 7; the type 36 is MB_YESNO (4) plus MB_ICONQUESTION (32).
    MessageBoxHook boxes(IDNO);
    EXPECT_EQ(run("return showMessageBox('要继续吗？', '提示', 36)"), Strings{"7"});
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, L"提示");
    EXPECT_EQ(boxes.boxes()[0].text, L"要继续吗？");
    EXPECT_EQ(boxes.boxes()[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
}

// rebootSucceeds is passed as a plain function pointer and can capture nothing, so it leaves its
// arguments here for the test to read.
UINT s_rebootFlags = 0;
DWORD s_rebootReason = 0;

BOOL WINAPI rebootSucceeds(UINT flags, DWORD reason)
{
    s_rebootFlags = flags;
    s_rebootReason = reason;
    return TRUE;
}

BOOL WINAPI rebootRefused(UINT, DWORD)
{
    // This is error 1115, the number that the message to the user must show.
    SetLastError(ERROR_SHUTDOWN_IN_PROGRESS);
    return FALSE;
}

TEST_F(SystemLibraryTest, RebootLetsProgramsSaveTheirDataAndReportsAFailure)
{
    MessageBoxHook boxes;
    // Has to be set before the chunk, which would otherwise ask Windows for a real restart.
    setExitWindowsCall(rebootSucceeds);
    EXPECT_EQ(run("return reboot()"), Strings{});
    // Compared as a whole: one more flag, such as EWX_FORCE, which ends programs without letting
    // them save, would fail here.
    EXPECT_EQ(s_rebootFlags, UINT(EWX_REBOOT | EWX_FORCEIFHUNG));
    EXPECT_TRUE(s_rebootReason & SHTDN_REASON_FLAG_PLANNED);
    EXPECT_TRUE(boxes.boxes().empty());

    setExitWindowsCall(rebootRefused);
    run("reboot()");
    // Reset before the asserts: a failed ASSERT leaves the test at once, and the refusing function
    // would stay set for later tests.
    setExitWindowsCall(nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, L"重启电脑失败，原因：1115。 请手动重启电脑。");
    EXPECT_EQ(boxes.boxes()[0].type, UINT(MB_OK));
}

// pcall runs each function without arguments and collects the names of those that raise, so a
// failure shows which they are. A name that is not defined is reported too, since calling nil also
// fails.
TEST_F(SystemLibraryTest, MissingArgumentsNeverRaiseScriptErrors)
{
    // Not called: reboot, markRestart, showMessageBox (they act on the machine
    // or wait for a person) and removeDirectory (covered above).
    EXPECT_EQ(run("local raised = {}"
                  " for _, name in ipairs{'sleep', 'killProcess', 'removeFile', 'moveFile', 'copyFile',"
                  "   'createDirectory', 'shellExecuteEx', 'fileExists', 'print', 'getAppDataFolder',"
                  "   'getProgramFolder', 'getTempFolder', 'getDesktopFolder', 'getStartMenuFolder',"
                  "   'createShortCut', 'volumeExists', 'directoryEmpty', 'setCurrentDirectory', 'isWOW32',"
                  "   'isProcessRunning', 'getProcessPath', 'regQueryString', 'regQueryInteger',"
                  "   'regWriteString', 'regWriteInteger', 'regDeleteValue', 'regDeleteSubKey', 'releaseMutex',"
                  "   'setEnvVar', 'isVista', 'isWin8', 'getRunningProcess', 'killRunningProcess',"
                  "   'getSystemFolder'} do"
                  "   if not pcall(_G[name]) then raised[#raised + 1] = name end"
                  " end"
                  " return table.concat(raised, ' ')"),
              Strings{""});
}

} // namespace

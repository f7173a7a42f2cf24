// The install worker end to end: the real LG.lua against the real payload
// archive on a worker thread, talking over the notification bus to a window
// stand-in, on Wine's real file system and registry.

#include "tests/support/FileLinks.h"
#include "tests/worker/FilterRegistration.h"
#include "tests/worker/HeldFile.h"
#include "tests/worker/PayloadFiles.h"
#include "ReleaseFacts.h"
#include "tests/worker/ScratchFolder.h"
#include "tests/worker/WindowStandIn.h"

#include "tests/product/ChildProcess.h"
#include "tests/support/DebugOutputCapture.h"
#include "tests/support/ForeignDialog.h"
#include "tests/support/MessagePump.h"
#include "runtime/RunableService.h"
#include "script/ScriptHost.h"
#include "runtime/SharedProcessList.h"
#include "tests/support/TestSupport.h"
#include "ui/UiSystem.h"
#include "runtime/Utf8.h"
#include "script/WorkerScriptHost.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using NvService::RunableService;
using TestSupport::pumpUntil;
using TestSupport::readFileBytes;

namespace {

constexpr DWORD kWorkerTimeoutMs = 120000;
constexpr int kRetry = 4;
constexpr int kCancel = 2;

std::wstring withBackslashes(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

const std::wstring& payloadFolder()
{
    static const std::wstring folder = withBackslashes(PAYLOAD_DIR) + L"\\";
    return folder;
}

std::string configFor(const std::wstring& installPath)
{
    return "{installPath=" + WorkerMessage::quoted(toUtf8(installPath)) + "}";
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<uint8_t> bytesOf(const std::wstring& path)
{
    return readFileBytes(path).value_or(std::vector<uint8_t>{'<', 'n', 'o', 'n', 'e', '>'});
}

void writeText(const std::wstring& path, const std::string& text)
{
    ASSERT_TRUE(TestSupport::writeFileBytes(path, text.data(), text.size())) << toUtf8(path);
}

std::vector<int> positionsOf(const WindowStandIn& window)
{
    std::vector<int> positions;
    for (const WorkerMessage& message : window.withCode(4))
        positions.push_back(message.position);
    return positions;
}

class WorkerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RunableService::start());
        ASSERT_TRUE(UiSystem::initUi());
        m_files.add(L"LG.lua", WORKER_SCRIPT);
        m_files.add(L"program.lz", PROGRAM_ARCHIVE);
        m_window.emplace();
        GetCurrentDirectoryW(MAX_PATH, m_savedDirectory);
    }

    void TearDown() override
    {
        RunableService::stop();
        m_window.reset();
        UiSystem::shutdownUi();
        // The worker made the install folder current; let it go.
        SetCurrentDirectoryW(m_savedDirectory);
        if (exists(target(L"Vidora.ax")))
            FilterRegistration::unregister(target(L"Vidora.ax"));
    }

    void answerWith(WindowStandIn::Answer answer) { m_window.emplace(std::move(answer)); }

    // Serves `text` as the script `name`, from a file of the test's own.
    void serveScript(const std::wstring& name, const std::string& text)
    {
        writeText(m_scripts.path() + name, text);
        m_files.add(name, m_scripts.path() + name);
    }

    // Starts the worker and waits until it has finished with its script and
    // its archive.
    void runWorker(const std::wstring& installPath, const std::wstring& script = L"LG.lua")
    {
        m_files.resetCounts();
        ASSERT_TRUE(WorkerScriptHost::startWork(script, L"program.lz", configFor(installPath)));
        ASSERT_TRUE(pumpUntil([&] { return m_files.allReleased(); }, kWorkerTimeoutMs));
    }

    void install() { runWorker(m_target.path()); }

    void expectEveryPayloadFileInstalled()
    {
        const std::vector<std::wstring> payload = ScratchFolder::filesUnder(payloadFolder());
        ASSERT_FALSE(payload.empty());
        EXPECT_EQ(ScratchFolder::filesUnder(m_target.path()), payload) << "nothing else, no temporary files";
        EXPECT_FALSE(exists(target(L".vidora-staging"))) << "the staging folder is removed";
        for (const std::wstring& name : payload)
            EXPECT_EQ(bytesOf(m_target.path() + name), bytesOf(payloadFolder() + name)) << toUtf8(name);
    }

    static std::vector<uint8_t> earlierVersion()
    {
        const std::string text = "earlier version";
        return {text.begin(), text.end()};
    }

    // The texts of the progress messages before `message`.
    std::vector<std::string> progressTextsBefore(const WorkerMessage& message) const
    {
        std::vector<std::string> texts;
        for (const WorkerMessage& m : m_window->messages()) {
            if (m.text == message.text)
                break;
            if (m.code == 4)
                texts.push_back(m.progressText);
        }
        return texts;
    }

    std::wstring target(const std::wstring& name) const { return m_target.path() + name; }
    std::wstring payload(const std::wstring& name) const { return payloadFolder() + name; }

    PayloadFiles m_files;
    ScratchFolder m_scripts{L"vidora worker scripts"};
    ScratchFolder m_target{L"vidora worker target"};
    std::optional<WindowStandIn> m_window;
    wchar_t m_savedDirectory[MAX_PATH] = {};
};

TEST_F(WorkerTest, InstallsEveryPayloadFileAndReportsEveryStep)
{
    install();

    expectEveryPayloadFileInstalled();
    const std::vector<WorkerMessage>& messages = m_window->messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, "{code=1}");
    const int steps = ReleaseFacts::kInstallSteps;
    EXPECT_EQ(messages[1].text, "{code=3,range=" + std::to_string(steps) + "}");
    EXPECT_EQ(messages.back().text, "{code=2}");
    std::vector<int> expected(static_cast<size_t>(steps));
    for (int i = 0; i < steps; ++i)
        expected[size_t(i)] = i + 1;
    EXPECT_EQ(positionsOf(*m_window), expected);
    EXPECT_EQ(messages.size(), size_t(steps) + 3u) << "no question was asked";
    EXPECT_TRUE(std::all_of(messages.begin(), messages.end(), [](const WorkerMessage& m) { return m.wellFormed; }));
    EXPECT_EQ(FilterRegistration::registeredModule(), target(L"Vidora.ax"));
}

TEST_F(WorkerTest, ReplacesAReadOnlyTarget)
{
    writeText(target(L"VidoraUI.exe"), "earlier version");
    ASSERT_TRUE(SetFileAttributesW(target(L"VidoraUI.exe").c_str(), FILE_ATTRIBUTE_READONLY));

    install();

    EXPECT_EQ(bytesOf(target(L"VidoraUI.exe")), bytesOf(payload(L"VidoraUI.exe")));
    EXPECT_FALSE(GetFileAttributesW(target(L"VidoraUI.exe").c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(m_window->messages().back().text, "{code=2}");
}

// Two held files while the pool writes the others: the question names the
// first in the list's order, after the progress of exactly the steps before
// it. Cancel after one retry: it stays as it was, nothing after it is
// written, the files written before it are removed again (the update is
// rolled back) and no temporary file, staged file or backup is left behind.
TEST_F(WorkerTest, AHeldTargetIsRetriedOnRetryAndStopsTheWorkerOnCancel)
{
    std::vector<std::unique_ptr<HeldFile>> holders;
    for (const wchar_t* name : {L"msvcr110.dll", L"Vidora.ax"}) {
        writeText(target(name), "earlier version");
        holders.push_back(std::make_unique<HeldFile>(target(name)));
        ASSERT_TRUE(holders.back()->held());
    }
    int questions = 0;
    answerWith([&](const WorkerMessage& message) { return message.code == 5 && ++questions == 2 ? kCancel : kRetry; });

    install();

    const std::vector<WorkerMessage> failed = m_window->withCode(5);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].file, toUtf8(target(L"Vidora.ax")));
    EXPECT_EQ(failed[1].file, failed[0].file);
    EXPECT_EQ(m_window->messages().back().code, 5) << "nothing after cancel";
    EXPECT_EQ(progressTextsBefore(failed[0]).back(), toUtf8(L"解压文件Vidora.ax"));
    EXPECT_EQ(progressTextsBefore(failed[0]).end()[-2], toUtf8(L"解压文件NorvikAlphaBlend.dll"));
    holders.clear();
    EXPECT_EQ(ScratchFolder::filesUnder(m_target.path()), (std::vector<std::wstring>{L"Vidora.ax", L"msvcr110.dll"}));
    for (const wchar_t* name : {L"msvcr110.dll", L"Vidora.ax"})
        EXPECT_EQ(bytesOf(target(name)), earlierVersion()) << toUtf8(name);
    EXPECT_FALSE(exists(target(L".vidora-staging")));
}

TEST_F(WorkerTest, ARetryAfterTheHolderLetGoWritesTheFileAndGoesOn)
{
    writeText(target(L"Vidora.ax"), "earlier version");
    HeldFile holder(target(L"Vidora.ax"));
    ASSERT_TRUE(holder.held());
    answerWith([&](const WorkerMessage& message) {
        if (message.code != 5)
            return 1;
        holder.release();
        return kRetry;
    });

    install();

    EXPECT_EQ(m_window->withCode(5).size(), 1u);
    EXPECT_EQ(m_window->messages().back().text, "{code=2}");
    expectEveryPayloadFileInstalled();
    EXPECT_EQ(positionsOf(*m_window).size(), 16u) << "every step reported once";
}

// Stopping the service while the worker runs (setup is ending): its later
// messages are not waited for but answered 0, as with no window listening,
// so the worker stops and rolls its update back; stop returns only once it
// has finished.
TEST_F(WorkerTest, StopWaitsForARunningWorkerWhichRollsItsUpdateBack)
{
    m_files.resetCounts();
    ASSERT_TRUE(WorkerScriptHost::startWork(L"LG.lua", L"program.lz", configFor(m_target.path())));
    ASSERT_TRUE(pumpUntil([&] { return positionsOf(*m_window).size() >= 4; }, kWorkerTimeoutMs));

    RunableService::stop();

    EXPECT_TRUE(m_files.allReleased());
    EXPECT_EQ(ScratchFolder::filesUnder(m_target.path()), std::vector<std::wstring>{}) << "nothing of the new version";
    EXPECT_FALSE(exists(target(L".vidora-backup")));
    EXPECT_FALSE(exists(target(L"Resource"))) << "nor its new folders";
    EXPECT_FALSE(WorkerScriptHost::startWork(L"LG.lua", L"program.lz", configFor(m_target.path())))
        << "no worker without the service";
}

// Where the system's Restart Manager names programs that hold the files the
// update replaces (Wine's names none, so it stands in here), those inside
// the install folder are named in the question and ended on OK; others are
// not the installer's to end.
TEST_F(WorkerTest, ProgramsOfTheInstallFolderHoldingItsFilesAreNamedInTheQuestion)
{
    install();
    ASSERT_EQ(m_window->messages().back().text, "{code=2}");
    const std::vector<uint8_t> script = readFileBytes(WORKER_SCRIPT).value_or(std::vector<uint8_t>());
    ASSERT_FALSE(script.empty());
    serveScript(L"held.lua",
                "function getProgramsHolding(files)\n"
                "    notifyMessage(string.format('{code=1,text=%q}', #files .. ' ' .. files[1]))\n"
                "    return {config.installPath .. 'Tools\\\\helper.exe', 'C:\\\\Elsewhere\\\\other.exe'}\n"
                "end\n" +
                    std::string(script.begin(), script.end()));
    for (const int answer : {kCancel, 1}) {
        answerWith([&](const WorkerMessage& message) { return message.code == 10 ? answer : 1; });

        runWorker(m_target.path(), L"held.lua");

        const std::vector<WorkerMessage> asked = m_window->withCode(10);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].file, "Tools\\helper.exe\r\n");
        EXPECT_EQ(m_window->withCode(1).back().progressText, "11 " + toUtf8(target(L"unins000.exe")))
            << "asked about every payload file that is there";
        EXPECT_EQ(m_window->messages().back().code, answer == kCancel ? 10 : 2);
    }
    expectEveryPayloadFileInstalled();
}

// The list reaches only programs of the install folder: a copy of the
// product runs there.
TEST_F(WorkerTest, ARunningProductIsReportedAndCancelStopsTheWorker)
{
    const std::wstring program = target(L"vidora_helper.exe");
    ASSERT_TRUE(CopyFileW(payload(L"VidoraUI.exe").c_str(), program.c_str(), FALSE));
    ChildProcess product;
    ASSERT_TRUE(product.start(program));
    std::wstring listed;
    ASSERT_TRUE(pumpUntil(
        [&] {
            wchar_t list[SharedProcessList::kUnits] = {};
            listed = readRunningProcessList(list) ? std::wstring(runningProcessText(list)) : std::wstring();
            return listed.find(L".exe;") != std::wstring::npos;
        },
        20000));
    answerWith([](const WorkerMessage& message) { return message.code == 10 ? kCancel : 1; });

    install();

    const std::vector<WorkerMessage> asked = m_window->withCode(10);
    ASSERT_EQ(asked.size(), 1u);
    std::wstring expected = listed;
    for (size_t at = expected.find(L';'); at != std::wstring::npos; at = expected.find(L';', at))
        expected.replace(at, 1, L"\r\n");
    EXPECT_EQ(asked[0].file, toUtf8(expected));
    EXPECT_NE(toWide(asked[0].file).find(L"vidora_helper.exe\r\n"), std::wstring::npos);
    EXPECT_EQ(m_window->messages().back().code, 10);
    EXPECT_EQ(ScratchFolder::filesUnder(m_target.path()), std::vector<std::wstring>{L"vidora_helper.exe"});
    EXPECT_FALSE(product.waitForExit(0)) << "cancel leaves the product running";
}

// The data of versions before 4.0.0.87 is removed after an install; the
// caches always are.
TEST_F(WorkerTest, OldDataIsRemovedOnlyForVersionsBefore4_0_0_87)
{
    wchar_t appData[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE));
    const std::wstring data = std::wstring(appData) + L"\\Vidora\\";
    const std::vector<std::wstring> oldData = {L"settings\\effect.json", L"user", L"effect", L"sound"};
    const wchar_t* const versionKey = L"Software\\NorvikVidora";
    struct Case {
        std::optional<std::wstring> version;
        bool removed;
    };
    const Case cases[] = {
        {L"4.0.0.9", true},    {L"3.9.1.200", true}, {L"4.0.0.87", false},
        {L"4.0.0.100", false}, {L"10.0.0.1", false}, {std::nullopt, false},
    };
    for (const Case& c : cases) {
        const std::string label = c.version ? toUtf8(*c.version) : "no version";
        for (const wchar_t* folder : {L"", L"settings", L"user", L"effect", L"sound", L"codecs"})
            CreateDirectoryW((data + folder).c_str(), nullptr);
        writeText(data + L"settings\\effect.json", "{}");
        writeText(data + L"user\\profile.json", "{}");
        writeText(data + L"codecs\\cache.bin", "cache");
        if (c.version)
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, versionKey, L"Version", REG_SZ, c.version->c_str(),
                                      DWORD((c.version->size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, versionKey, L"Version");

        answerWith(nullptr);
        install();

        EXPECT_EQ(m_window->messages().back().text, "{code=2}") << label;
        for (const std::wstring& item : oldData)
            EXPECT_EQ(exists(data + item), !c.removed) << label << ": " << toUtf8(item);
        EXPECT_FALSE(exists(data + L"codecs")) << label;
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, versionKey, L"Version");
    DeleteFileW((data + L"settings\\effect.json").c_str());
    for (const wchar_t* folder : {L"user", L"effect", L"sound"})
        ScratchFolder::removeTree(data + folder);
}

// Brackets and a trailing backslash reach config and every message as they
// are; so do quotation marks, which no folder name can hold, so the worker
// reports that it cannot create the folder.
TEST_F(WorkerTest, InstallPathsArriveUnchangedInConfigAndMessages)
{
    // Started from the setup window's state, as the setup script does it.
    serveScript(L"setup.lua", "startWork('probe.lua', 'program.lz', string.format('{installPath=%q}', testPath))");
    serveScript(L"probe.lua", "notifyMessage(string.format('{code=1,text=%q}', config.installPath))");
    const std::wstring bracketed = m_target.path() + L"[x64] (beta)\\";
    const std::wstring quoted = m_target.path() + L"say \"hi\"\\";
    for (const std::wstring& path : {bracketed, quoted}) {
        answerWith(nullptr);
        const DebugOutputCapture debugger;
        m_files.resetCounts();
        ASSERT_TRUE(ScriptHost::start());
        lua_pushstring(ScriptHost::state(), toUtf8(path).c_str());
        lua_setglobal(ScriptHost::state(), "testPath");
        ASSERT_TRUE(ScriptHost::runScript(L"setup.lua"));
        ASSERT_TRUE(pumpUntil([&] { return m_files.allReleased() && !m_window->messages().empty(); }, kWorkerTimeoutMs));
        ASSERT_EQ(m_window->messages().size(), 1u);
        EXPECT_EQ(m_window->messages()[0].progressText, toUtf8(path));
        EXPECT_NE(debugger.text().find(toWide("config = " + configFor(path)) + L"\n"), std::wstring::npos);
    }

    // A folder where a file belongs makes that file fail.
    ASSERT_TRUE(CreateDirectoryW(bracketed.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((bracketed + L"Vidora.ax").c_str(), nullptr));
    answerWith([](const WorkerMessage& message) { return message.code == 5 ? kCancel : 1; });
    runWorker(bracketed);
    const std::vector<WorkerMessage> failed = m_window->withCode(5);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].file, toUtf8(bracketed + L"Vidora.ax"));

    answerWith(nullptr);
    runWorker(quoted);
    const std::vector<WorkerMessage> errors = m_window->withCode(6);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].error, toUtf8(L"创建文件夹" + quoted + L"失败"));
}

// A failing worker script is an installation that failed: the window hears
// it as code 6 with the error, so that it does not wait for a worker that is
// gone; only with no window listening does the error show on its own.
TEST_F(WorkerTest, AScriptErrorReachesTheWindowAsAFailureOrShowsUnderErrorWithNoOwner)
{
    serveScript(L"broken.lua", "error('payload damaged', 0)");
    runWorker(m_target.path(), L"broken.lua");
    const std::vector<WorkerMessage> errors = m_window->withCode(6);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].error, "payload damaged");
    EXPECT_FALSE(ForeignDialog::waitFor(GetCurrentProcess(), 0)) << "a box beside the window's own report";

    m_window.reset();
    m_files.resetCounts();
    ASSERT_TRUE(WorkerScriptHost::startWork(L"broken.lua", L"program.lz", configFor(m_target.path())));
    // The box belongs to the worker thread, so it is found like another
    // program's; the UI thread meanwhile hears that nobody listens.
    std::optional<ForeignDialog> box;
    EXPECT_TRUE(pumpUntil([&] { return bool(box = ForeignDialog::waitFor(GetCurrentProcess(), 0)); }, 20000));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->caption(), L"错误");
    EXPECT_FALSE(box->hasOwner());
    EXPECT_EQ(box->text(), L"payload damaged");
    EXPECT_TRUE(box->press(IDOK));
    EXPECT_TRUE(pumpUntil([&] { return m_files.allReleased(); }, kWorkerTimeoutMs));
}

TEST_F(WorkerTest, ExtractFileFailsForMissingEntriesAndFolders)
{
    serveScript(L"probe.lua",
                "local a = extractFile('no such entry', config.installPath .. 'x')\n"
                "local b = extractFile('Vidora.ax', config.installPath .. 'missing\\\\Vidora.ax')\n"
                "local c = extractFile('Resource\\\\splash\\\\default', config.installPath .. 'default')\n"
                "notifyMessage(string.format('{code=1,text=%q}', tostring(a) .. tostring(b) .. tostring(c)))");
    runWorker(m_target.path(), L"probe.lua");
    ASSERT_EQ(m_window->messages().size(), 1u);
    EXPECT_EQ(m_window->messages()[0].progressText, "falsefalsetrue");
    EXPECT_EQ(ScratchFolder::filesUnder(m_target.path()), std::vector<std::wstring>{L"default"});
    EXPECT_EQ(bytesOf(target(L"default")), bytesOf(payload(L"Resource\\splash\\default")));
}

// The batch form on its own: results and reports in the list's order
// whatever order the threads finish in, false from the report stops with
// nothing after it written, an error in it reaches the script once the
// threads are done.
TEST_F(WorkerTest, ExtractFilesReportsInListOrderAndStopsWhenTold)
{
    serveScript(L"probe.lua",
                "createDirectory(config.installPath .. 'Resource')\n"
                "local names = {'Resource\\\\style_pro.rpk', 'no such entry', 'Vidora.ax', 'unins000.exe'}\n"
                "local function run(stopAt)\n"
                "  local seen, results = {}, {}\n"
                "  local written = extractFiles(names, config.installPath, function(i, ok)\n"
                "    seen[#seen + 1] = i .. (ok and '+' or '-')\n"
                "    if i == stopAt then return false end\n"
                "  end)\n"
                "  for i = 1, #names do results[i] = tostring(written[i]) end\n"
                "  return table.concat(seen, ' ') .. '|' .. table.concat(results, ' ')\n"
                "end\n"
                "local all = run(nil)\n"
                "local stopped = run(1)\n"
                "local ok, err = pcall(extractFiles, names, config.installPath, function() error('boom', 0) end)\n"
                "notifyMessage(string.format('{code=1,text=%q}', all .. ';' .. stopped .. ';' .. tostring(ok) .. ' ' .. err))");
    runWorker(m_target.path(), L"probe.lua");
    ASSERT_EQ(m_window->messages().size(), 1u);
    EXPECT_EQ(m_window->messages()[0].progressText, "1+ 2- 3+ 4+|true false true true;1+|true false false false;false boom");
    for (const wchar_t* name : {L"Resource\\style_pro.rpk", L"Vidora.ax", L"unins000.exe"})
        EXPECT_EQ(bytesOf(target(name)), bytesOf(payload(name))) << toUtf8(name);
    EXPECT_FALSE(exists(target(L".vidora-staging")));
}

// An update stages its files inside the install folder; a link planted
// under the staging folder's name never receives them.
TEST_F(WorkerTest, AnUpdateStagesInItsOwnFolderNeverThroughALink)
{
    install();
    for (const std::wstring& name : ScratchFolder::filesUnder(m_target.path()))
        writeText(target(name), "earlier version");
    const ScratchFolder outside(L"vidora staging outside");
    ASSERT_TRUE(makeDirectoryLink(target(L".vidora-staging"), outside.path()));

    install();

    removeDirectoryLink(target(L".vidora-staging"));
    EXPECT_TRUE(ScratchFolder::filesUnder(outside.path()).empty());
    expectEveryPayloadFileInstalled();
}

// What a killed update left in the staging folder is removed by the next.
TEST_F(WorkerTest, AnUpdateRemovesWhatAnEarlierOneLeftInTheStagingFolder)
{
    install();
    ASSERT_TRUE(CreateDirectoryW(target(L".vidora-staging").c_str(), nullptr));
    writeText(target(L".vidora-staging\\vdx1234.tmp"), "half an entry");

    install();

    expectEveryPayloadFileInstalled();
}

} // namespace

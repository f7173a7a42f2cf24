// Faults while the real LG.lua updates an earlier installation: a file held
// by another process, a read-only and a full target, the installing process
// killed mid-update, a cancelled update. An update that does not complete is
// rolled back: the folder is afterwards the earlier version byte for byte,
// with its filter registration, and no backup is left.

#include "tests/worker/FilterRegistration.h"
#include "tests/worker/PayloadFiles.h"
#include "tests/worker/ScratchFolder.h"
#include "tests/worker/WindowStandIn.h"

#include "tests/product/ChildProcess.h"
#include "tests/support/MessagePump.h"
#include "runtime/PackedArchive.h"
#include "runtime/RunableService.h"
#include "runtime/SharedProcessList.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"
#include "ui/UiSystem.h"
#include "runtime/Utf8.h"
#include "script/WorkerScriptHost.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <map>
#include <optional>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

using NvService::RunableService;
using TestSupport::pumpUntil;

namespace {

constexpr DWORD kWorkerTimeoutMs = 120000;
constexpr int kRetry = 4;
constexpr int kCancel = 2;

std::wstring withBackslashes(std::wstring path)
{
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.back() != L'\\')
        path += L'\\';
    return path;
}

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The files of one version of the product, by relative path.
class Version {
public:
    explicit Version(const wchar_t* folder) : m_folder(withBackslashes(folder))
    {
        for (const std::wstring& name : ScratchFolder::filesUnder(m_folder))
            m_files[name] = TestSupport::readFileBytes(m_folder + name).value_or(std::vector<uint8_t>());
    }

    const std::map<std::wstring, std::vector<uint8_t>>& files() const { return m_files; }
    const std::vector<uint8_t>& bytes(const std::wstring& name) const { return m_files.at(name); }
    std::vector<std::wstring> names() const
    {
        std::vector<std::wstring> names;
        for (const auto& [name, bytes] : m_files)
            names.push_back(name);
        return names;
    }

    // Puts this version into `target` as an earlier install left it.
    void copyTo(const std::wstring& target) const
    {
        for (const auto& [name, bytes] : m_files) {
            for (size_t at = name.find(L'\\'); at != std::wstring::npos; at = name.find(L'\\', at + 1))
                CreateDirectoryW((target + name.substr(0, at)).c_str(), nullptr);
            TestSupport::writeFileBytes(target + name, bytes.data(), bytes.size());
        }
    }

private:
    std::wstring m_folder;
    std::map<std::wstring, std::vector<uint8_t>> m_files;
};

const Version& oldVersion()
{
    static const Version version(OLD_PAYLOAD);
    return version;
}

const Version& newVersion()
{
    static const Version version(NEW_PAYLOAD);
    return version;
}

enum class FileState { Old, New, Absent, Damaged };

const char* nameOf(FileState state)
{
    switch (state) {
    case FileState::Old:
        return "old";
    case FileState::New:
        return "new";
    case FileState::Absent:
        return "absent";
    case FileState::Damaged:
        return "damaged";
    }
    return "?";
}

FileState stateOf(const std::wstring& target, const std::wstring& name)
{
    const std::optional<std::vector<uint8_t>> bytes = TestSupport::readFileBytes(target + name);
    if (!bytes)
        return FileState::Absent;
    if (*bytes == oldVersion().bytes(name))
        return FileState::Old;
    if (*bytes == newVersion().bytes(name))
        return FileState::New;
    return FileState::Damaged;
}

std::map<std::wstring, FileState> statesIn(const std::wstring& target)
{
    std::map<std::wstring, FileState> states;
    for (const std::wstring& name : newVersion().names())
        states[name] = stateOf(target, name);
    return states;
}

bool isTemporary(const std::wstring& name)
{
    const size_t slash = name.find_last_of(L'\\');
    const std::wstring file = slash == std::wstring::npos ? name : name.substr(slash + 1);
    return file.rfind(L"vdx", 0) == 0 && file.size() > 4 && file.substr(file.size() - 4) == L".tmp";
}

bool inBackup(const std::wstring& name)
{
    return name.rfind(L".vidora-backup\\", 0) == 0;
}

// The files in `target` that are neither the old nor the new version's.
std::vector<std::wstring> strangersIn(const std::wstring& target)
{
    std::vector<std::wstring> strangers;
    for (const std::wstring& name : ScratchFolder::filesUnder(target))
        if (!newVersion().files().count(name))
            strangers.push_back(name);
    return strangers;
}

// The earlier version byte for byte and nothing else: no temporary file, no
// backup.
void expectTheEarlierVersion(const std::wstring& target, const std::string& label)
{
    for (const auto& [name, state] : statesIn(target))
        EXPECT_EQ(nameOf(state), std::string("old")) << label << ": " << toUtf8(name);
    for (const std::wstring& name : strangersIn(target))
        ADD_FAILURE() << label << ": " << toUtf8(name) << " left behind";
    EXPECT_EQ(GetFileAttributesW((target + L".vidora-backup").c_str()), INVALID_FILE_ATTRIBUTES) << label;
}

// Every file whole, old or new, and nothing else in the folder (no
// temporary file of an interrupted write).
void expectEveryFileWholeOldOrNew(const std::wstring& target, const std::string& label)
{
    for (const auto& [name, state] : statesIn(target))
        EXPECT_TRUE(state == FileState::Old || state == FileState::New)
            << label << ": " << toUtf8(name) << " is " << nameOf(state);
    for (const std::wstring& name : strangersIn(target))
        ADD_FAILURE() << label << ": " << toUtf8(name) << " left behind";
}

std::string configFor(const std::wstring& installPath)
{
    return "{installPath=" + WorkerMessage::quoted(toUtf8(installPath)) + "}";
}

// The product's registered video filter is prefix-wide: each test starts
// and ends without one.
void unregisterFilterOf(const std::wstring& target)
{
    if (exists(target + L"Vidora.ax"))
        FilterRegistration::unregister(target + L"Vidora.ax");
}

// Ends the process at once, as a crash or the task manager would.
bool kill(const ChildProcess& process)
{
    const UniqueHandle handle(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process.id()));
    return handle && TerminateProcess(handle.get(), 9) && WaitForSingleObject(handle.get(), 30000) == WAIT_OBJECT_0;
}

class FaultTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(oldVersion().files().empty());
        ASSERT_EQ(oldVersion().names(), newVersion().names()) << "the new version has every file of the old one";
        ASSERT_TRUE(RunableService::start());
        ASSERT_TRUE(UiSystem::initUi());
        m_files.add(L"LG.lua", WORKER_SCRIPT);
        m_files.add(L"old.lz", OLD_ARCHIVE);
        m_files.add(L"new.lz", NEW_ARCHIVE);
        GetCurrentDirectoryW(MAX_PATH, m_savedDirectory);
    }

    void TearDown() override
    {
        RunableService::stop();
        m_window.reset();
        UiSystem::shutdownUi();
        SetCurrentDirectoryW(m_savedDirectory);
        unregisterFilterOf(m_target.path());
    }

    // Runs LG.lua in this process against `archive` into `installPath` and
    // waits until it has finished.
    void install(const std::wstring& archive, const std::wstring& installPath, WindowStandIn::Answer answer = nullptr)
    {
        m_window.emplace(std::move(answer));
        m_files.resetCounts();
        ASSERT_TRUE(WorkerScriptHost::startWork(L"LG.lua", archive, configFor(installPath)));
        ASSERT_TRUE(pumpUntil([&] { return m_files.allReleased(); }, kWorkerTimeoutMs));
    }

    bool finished() const
    {
        return !m_window->withCode(2).empty();
    }

    std::wstring target(const std::wstring& name = {}) const { return m_target.path() + name; }

    PayloadFiles m_files;
    ScratchFolder m_target{L"vidora fault target"};
    std::optional<WindowStandIn> m_window;
    wchar_t m_savedDirectory[MAX_PATH] = {};
};

// The programs a killed installer had started (regsvr32) are given time to
// finish, then ended: under Wine they wait for ever for the parent that is
// gone, and would keep the test's output open.
void endOrphansOf(DWORD parent)
{
    std::vector<DWORD> children;
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry))
        if (entry.th32ParentProcessID == parent)
            children.push_back(entry.th32ProcessID);
    for (DWORD child : children) {
        const UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, child));
        if (process && WaitForSingleObject(process.get(), 5000) == WAIT_TIMEOUT)
            TerminateProcess(process.get(), 9);
    }
}

// Bytes of the new version on disk: temporary files as far as written,
// replaced files whole.
uint64_t newBytesWritten(const std::wstring& target)
{
    uint64_t written = 0;
    for (const std::wstring& name : ScratchFolder::filesUnder(target)) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW((target + name).c_str(), GetFileExInfoStandard, &data))
            continue;
        const uint64_t size = data.nFileSizeLow;
        const auto known = newVersion().files().find(name);
        if (inBackup(name))
            continue;
        if (known == newVersion().files().end())
            written += size;
        else if (size == known->second.size() && size != oldVersion().bytes(name).size())
            written += size;
    }
    return written;
}

uint64_t newVersionBytes()
{
    uint64_t total = 0;
    for (const auto& [name, bytes] : newVersion().files())
        total += bytes.size();
    return total;
}

// The update runs in a process of its own over an earlier installation with
// its filter registered, killed once a random share of the new version is on
// disk; the next start of setup rolls it back to the earlier version and its
// registration. A kill in the instant between creating a temporary file and
// marking it, or between keeping it and moving it, leaves that file, empty
// or whole; it never holds a product file's name. A last update completes
// and leaves no backup.
TEST_F(FaultTest, AnUpdateKilledAtAnyPointIsRolledBackByTheNextStart)
{
    constexpr int kRuns = 16;
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<uint64_t> share(0, newVersionBytes());
    const std::wstring arguments = L"install \"" + std::wstring(WORKER_SCRIPT) + L"\" \"" + NEW_ARCHIVE + L"\" ";
    int killed = 0;
    int killedMidUpdate = 0;
    int leftTemporary = 0;
    int committedBeforeKill = 0;
    ScratchFolder target(L"vidora killed update");
    for (int run = 0; run < kRuns && !HasFailure(); ++run) {
        const std::string label = "run " + std::to_string(run) + " of seed " + std::to_string(seed);
        ScratchFolder::removeTree(target.path());
        CreateDirectoryW(target.path().c_str(), nullptr);
        oldVersion().copyTo(target.path());
        FilterRegistration::registerModule(target.path() + L"Vidora.ax");
        const std::wstring registration = FilterRegistration::classKeyText();
        ASSERT_NE(registration.find(L"Vidora.ax"), std::wstring::npos) << label;
        const uint64_t killAt = share(random);
        ChildProcess installer;
        ASSERT_TRUE(installer.start(INSTALLER_PROCESS, arguments + L"\"" + target.path() + L"\\\""));
        ASSERT_TRUE(pumpUntil([&] { return installer.waitForExit(0) || newBytesWritten(target.path()) >= killAt; },
                              kWorkerTimeoutMs))
            << label;
        if (!installer.waitForExit(0)) {
            ASSERT_TRUE(kill(installer)) << label;
            endOrphansOf(installer.id());
            ++killed;
            std::map<FileState, int> count;
            for (const auto& [name, state] : statesIn(target.path()))
                ++count[state];
            killedMidUpdate += count[FileState::New] > 0;
            ChildProcess nextStart;
            ASSERT_TRUE(nextStart.start(INSTALLER_PROCESS, L"recover"));
            ASSERT_EQ(nextStart.waitForExit(kWorkerTimeoutMs), std::optional<DWORD>(0)) << label;
        } else {
            // Finished before the kill: the earlier version comes back by
            // copying it again.
            ScratchFolder::removeTree(target.path());
            CreateDirectoryW(target.path().c_str(), nullptr);
            oldVersion().copyTo(target.path());
            FilterRegistration::registerModule(target.path() + L"Vidora.ax");
        }
        // A kill after the update was committed finds nothing to roll back.
        const auto states = statesIn(target.path());
        const bool committed = std::all_of(states.begin(), states.end(),
                                           [](const auto& file) { return file.second == FileState::New; });
        committedBeforeKill += committed;
        for (const auto& [name, state] : states)
            EXPECT_EQ(nameOf(state), std::string(committed ? "new" : "old")) << label << ": " << toUtf8(name);
        for (const std::wstring& name : strangersIn(target.path())) {
            EXPECT_TRUE(isTemporary(name)) << label << ": " << toUtf8(name);
            const std::vector<uint8_t> left = TestSupport::readFileBytes(target.path() + name).value_or(std::vector<uint8_t>());
            const bool whole = std::any_of(newVersion().files().begin(), newVersion().files().end(),
                                           [&](const auto& file) { return file.second == left; });
            EXPECT_TRUE(left.empty() || whole) << label << ": " << toUtf8(name) << " holds " << left.size() << " bytes";
            std::printf("%s: %s left with %zu bytes\n", label.c_str(), toUtf8(name).c_str(), left.size());
            ++leftTemporary;
        }
        EXPECT_EQ(FilterRegistration::classKeyText(), registration) << label;
        unregisterFilterOf(target.path());
    }
    std::printf("%d runs, %d killed, %d of them with new files on disk, %d after the update was committed; "
                "%d temporary files left\n",
                kRuns, killed, killedMidUpdate, committedBeforeKill, leftTemporary);

    ChildProcess installer;
    ASSERT_TRUE(installer.start(INSTALLER_PROCESS, arguments + L"\"" + target.path() + L"\\\""));
    EXPECT_EQ(installer.waitForExit(kWorkerTimeoutMs), std::optional<DWORD>(0)) << "the update completes";
    for (const auto& [name, state] : statesIn(target.path()))
        EXPECT_EQ(nameOf(state), std::string("new")) << toUtf8(name);
    EXPECT_EQ(strangersIn(target.path()), std::vector<std::wstring>{}) << "no backup left";
    unregisterFilterOf(target.path());
}

// Setup ends (no window answers any more) while a randomly chosen file is
// being written: the worker rolls the update back itself.
TEST_F(FaultTest, AnUpdateCancelledAtARandomFileIsRolledBack)
{
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int run = 0; run < 2; ++run) {
        const int stopAt = std::uniform_int_distribution<int>(1, 11)(random);
        const std::string label = "file " + std::to_string(stopAt) + " of seed " + std::to_string(seed);
        ScratchFolder::removeTree(target());
        CreateDirectoryW(target().c_str(), nullptr);
        oldVersion().copyTo(target());
        FilterRegistration::registerModule(target(L"Vidora.ax"));
        const std::wstring registration = FilterRegistration::classKeyText();
        int files = 0;

        install(L"new.lz", target(), [&](const WorkerMessage& message) {
            const bool extracting = message.code == 4 && message.progressText.rfind("解压文件", 0) == 0;
            return extracting && ++files == stopAt ? 0 : 1;
        });

        EXPECT_FALSE(finished()) << label;
        expectTheEarlierVersion(target(), label);
        EXPECT_EQ(FilterRegistration::classKeyText(), registration) << label;
        unregisterFilterOf(target());
    }
}

// An update from a damaged payload over an installation of the other
// version: the entry that cannot be unpacked is a file that cannot be
// written (retry, then cancel), the earlier file stays whole, the install
// is never reported finished.
TEST_F(FaultTest, ADamagedPayloadEntryFailsItsFileAndKeepsTheEarlierOne)
{
    const std::vector<uint8_t> intact = TestSupport::readFileBytes(OLD_ARCHIVE).value_or(std::vector<uint8_t>());
    const PackedArchive index = PackedArchive::open(intact.data(), intact.size());
    const PackedArchive::Entry* filter = index.find(L"Vidora.ax");
    ASSERT_TRUE(filter && filter->unpackedLength) << "the filter is packed compressed";
    struct Damage {
        const char* what;
        std::vector<uint8_t> archive;
        const wchar_t* failingFile;
    };
    std::vector<uint8_t> badStream = intact;
    badStream[filter->dataOffset + 5] = 0xFF; // a range coder's first byte is always 0
    const Damage damages[] = {
        {"filter's stream damaged", badStream, L"Vidora.ax"},
        {"archive cut short", std::vector<uint8_t>(intact.begin(), intact.begin() + intact.size() / 2), L"unins000.exe"},
    };
    ScratchFolder archives(L"vidora damaged payloads");
    for (const Damage& d : damages) {
        const std::wstring path = archives.path() + L"damaged.lz";
        ASSERT_TRUE(TestSupport::writeFileBytes(path, d.archive.data(), d.archive.size()));
        m_files.add(L"damaged.lz", path);
        ScratchFolder::removeTree(target());
        CreateDirectoryW(target().c_str(), nullptr);
        newVersion().copyTo(target());
        int questions = 0;

        install(L"damaged.lz", target(), [&](const WorkerMessage& message) {
            return message.code == 5 && ++questions == 2 ? kCancel : kRetry;
        });

        const std::vector<WorkerMessage> failed = m_window->withCode(5);
        ASSERT_EQ(failed.size(), 2u) << d.what;
        EXPECT_EQ(failed[0].file, toUtf8(target(d.failingFile))) << d.what;
        EXPECT_FALSE(finished()) << d.what;
        EXPECT_EQ(nameOf(stateOf(target(), d.failingFile)), std::string("new")) << d.what << ": the earlier file";
        expectEveryFileWholeOldOrNew(target(), d.what);
    }
}

// The writer is killed while its file is half written, and again once it
// is written in full but not yet moved: neither leaves a file behind, and
// the target keeps its earlier contents.
TEST_F(FaultTest, AKilledWriterLeavesNoTemporaryFile)
{
    const std::wstring earlier = target(L"Vidora.ax");
    ASSERT_TRUE(TestSupport::writeFileBytes(earlier, "earlier", 7));
    for (const wchar_t* stage : {L"half", L"whole"}) {
        ChildProcess writer;
        ASSERT_TRUE(writer.start(INSTALLER_PROCESS, std::wstring(L"write ") + stage + L" \"" + earlier + L"\""));
        const DWORD written = stage == std::wstring(L"half") ? 2u << 20 : 4u << 20;
        ASSERT_TRUE(pumpUntil([&] {
            for (const std::wstring& name : ScratchFolder::filesUnder(target())) {
                WIN32_FILE_ATTRIBUTE_DATA data{};
                if (name != L"Vidora.ax" && GetFileAttributesExW(target(name).c_str(), GetFileExInfoStandard, &data))
                    return data.nFileSizeLow >= written;
            }
            return false;
        }));
        ASSERT_TRUE(kill(writer));
        EXPECT_EQ(ScratchFolder::filesUnder(target()), std::vector<std::wstring>{L"Vidora.ax"}) << toUtf8(stage);
        EXPECT_EQ(TestSupport::readFileBytes(earlier), (std::vector<uint8_t>{'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    }
}

void holdUntilEnded(ChildProcess& holder, const std::wstring& path)
{
    ASSERT_TRUE(holder.start(INSTALLER_PROCESS, L"hold \"" + path + L"\""));
    ASSERT_TRUE(pumpUntil([&] {
        const UniqueHandle probe(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        return !probe && GetLastError() == ERROR_SHARING_VIOLATION;
    }));
}

bool productRuns()
{
    wchar_t list[SharedProcessList::kUnits] = {};
    return readRunningProcessList(list) &&
           std::wstring(runningProcessText(list)).find(L"VidoraUI.exe;") != std::wstring::npos;
}

// Another program holds one file for the whole update: retried three
// times, then cancelled. The update is rolled back: every file is the old
// one again, and the video filter that the update unregistered first is
// registered again. Held: the filter itself (which regsvr32 then cannot
// load either), and a library after it.
TEST_F(FaultTest, AFileHeldByAnotherProcessIsRetriedThenCancelledAndTheEarlierInstallationStaysWorking)
{
    for (const std::wstring held : {L"Vidora.ax", L"msvcr110.dll"}) {
        const std::string label = toUtf8(held);
        install(L"old.lz", target());
        ASSERT_TRUE(finished()) << label;
        ASSERT_EQ(FilterRegistration::registeredModule(), target(L"Vidora.ax")) << label;
        ChildProcess holder;
        holdUntilEnded(holder, target(held));
        int questions = 0;

        install(L"new.lz", target(), [&](const WorkerMessage& message) {
            return message.code == 5 && ++questions == 4 ? kCancel : kRetry;
        });

        const std::vector<WorkerMessage> failed = m_window->withCode(5);
        ASSERT_EQ(failed.size(), 4u) << label;
        for (const WorkerMessage& message : failed)
            EXPECT_EQ(message.file, toUtf8(target(held))) << label;
        EXPECT_EQ(m_window->messages().back().code, 5) << label << ": nothing after cancel";
        EXPECT_FALSE(finished()) << label;
        ASSERT_TRUE(kill(holder));
        expectTheEarlierVersion(target(), label);
        EXPECT_EQ(FilterRegistration::registeredModule(), target(L"Vidora.ax")) << label << ": the filter is registered";
    }

    // The update held at its filter never reached the product's program.
    install(L"old.lz", target());
    ChildProcess holder;
    holdUntilEnded(holder, target(L"Vidora.ax"));
    install(L"new.lz", target(), [](const WorkerMessage& message) { return message.code == 5 ? kCancel : 1; });
    ASSERT_TRUE(kill(holder));
    ChildProcess product;
    ASSERT_TRUE(product.start(target(L"VidoraUI.exe")));
    EXPECT_TRUE(pumpUntil(productRuns, 20000)) << "the earlier product still starts";
}

// Without an earlier installation a cancelled install registers nothing.
TEST_F(FaultTest, ACancelledFirstInstallRegistersNothing)
{
    TestSupport::writeFileBytes(target(L"msvcr110.dll"), "x", 1);
    ChildProcess holder;
    holdUntilEnded(holder, target(L"msvcr110.dll"));

    install(L"new.lz", target(), [](const WorkerMessage& message) { return message.code == 5 ? kCancel : 1; });

    EXPECT_EQ(m_window->withCode(5).size(), 1u);
    EXPECT_FALSE(finished());
    EXPECT_EQ(FilterRegistration::registeredModule(), L"");
    ASSERT_TRUE(kill(holder));
}

std::wstring volume(const wchar_t* name)
{
    return withBackslashes(TEST_VOLUMES) + name + L"\\";
}

// True when `folder` lies on a file system of at most `bytes`.
bool onSmallVolume(const std::wstring& folder, uint64_t bytes)
{
    ULARGE_INTEGER total{};
    return GetDiskFreeSpaceExW(folder.c_str(), nullptr, &total, nullptr) && total.QuadPart <= bytes;
}

constexpr const char* kNoVolumes =
    "the test session could not mount a small file system here (mounting a tmpfs needs root or CAP_SYS_ADMIN)";

// An earlier installation on a read-only volume: no backup can be made
// there, so the update stops before it changes anything, with a message.
TEST_F(FaultTest, AReadOnlyTargetStopsTheUpdateBeforeItChangesAnything)
{
    const std::wstring readOnly = volume(L"readonly");
    if (!onSmallVolume(readOnly, 64 << 20))
        GTEST_SKIP() << kNoVolumes;
    ASSERT_EQ(ScratchFolder::filesUnder(readOnly), oldVersion().names());

    install(L"new.lz", readOnly);

    const std::vector<WorkerMessage> failed = m_window->withCode(6);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].error, toUtf8(L"无法在" + readOnly + L"中创建更新备份"));
    EXPECT_EQ(m_window->withCode(4).size(), 0u);
    EXPECT_FALSE(finished());
    for (const auto& [name, state] : statesIn(readOnly))
        EXPECT_EQ(state, FileState::Old) << toUtf8(name);
    EXPECT_EQ(FilterRegistration::registeredModule(), L"");
}

// A volume with 2 MB beyond the earlier installation has no room for the new
// one: the file that does not fit fails as a file that could not be written,
// and cancel rolls the update back.
TEST_F(FaultTest, AFullDiskFailsTheFileThatDoesNotFitAndKeepsItsEarlierVersion)
{
    const std::wstring small = volume(L"small");
    if (!onSmallVolume(small, 64 << 20))
        GTEST_SKIP() << kNoVolumes;
    const std::wstring folder = small + L"Vidora\\";
    ScratchFolder::removeTree(folder);
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    oldVersion().copyTo(folder);
    for (const auto& [name, state] : statesIn(folder))
        ASSERT_EQ(state, FileState::Old) << toUtf8(name) << ": the earlier version fits on the volume";
    ULARGE_INTEGER freeBefore{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(folder.c_str(), &freeBefore, nullptr, nullptr));
    int questions = 0;

    install(L"new.lz", folder, [&](const WorkerMessage& message) {
        return message.code == 5 && ++questions == 2 ? kCancel : kRetry;
    });

    const std::vector<WorkerMessage> failed = m_window->withCode(5);
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_FALSE(finished());
    expectTheEarlierVersion(folder, "full disk");
    unregisterFilterOf(folder);
    ScratchFolder::removeTree(folder);
    ULARGE_INTEGER freeAfter{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(small.c_str(), &freeAfter, nullptr, nullptr));
    EXPECT_GE(freeAfter.QuadPart, freeBefore.QuadPart) << "no space kept by a half-written file";
}

} // namespace

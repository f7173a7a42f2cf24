/*
 * Runs copies of a small waiting program under chosen names and from chosen folders, calls the
 * functions that stop processes, and checks which copies ended and with what exit code. The
 * fixture's launch() copies and starts the helper, and TearDown() clears away both processes and
 * copies. Most tests pair a target with a decoy that differs in name or folder alone, so a match
 * that is too wide shows up. Programs from the shared list are expected to end with code 0, the
 * directly killed ones with kStoppedExitCode.
 */
#include "tests/support/DebugOutputCapture.h"
#include "runtime/ProductProcesses.h"
#include "tests/runtime/SharedListWriter.h"
#include "tests/runtime/TestProcess.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// As an unsigned exit code this is 0xFFFFFFF8, which sets a forced stop apart from a program that
// ended with 0.
constexpr DWORD kStoppedExitCode = DWORD(-8);

std::wstring tempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    return temp;
}

std::wstring codecsFolder()
{
    wchar_t appData[MAX_PATH] = {};
    // TRUE creates the folder if it does not exist yet. The path returned below ends in a
    // backslash, so a file name can be appended directly.
    SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, TRUE);
    return std::wstring(appData) + L"\\Vidora\\codecs\\";
}

// Copies of the waiting helper under names of this test program only,
// started from folders that the test chooses.
class ProductProcesses : public testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryW(elsewhere.c_str(), nullptr);
        CreateDirectoryW(other.c_str(), nullptr);
        // Makes the parent folders too, which CreateDirectoryW would not. TearDown() leaves this
        // folder in place, as it is not the test's own.
        SHCreateDirectoryExW(nullptr, codecs.c_str(), nullptr);
    }
    void TearDown() override
    {
        // The processes go first because Windows does not delete the file of a running program,
        // and a folder can be removed only once its copies are gone.
        processes.clear();
        for (const std::wstring& copy : copies)
            DeleteFileW(copy.c_str());
        RemoveDirectoryW(elsewhere.c_str());
        RemoveDirectoryW(other.c_str());
    }

    // A unique file name, so that no other program of the prefix matches.
    std::wstring uniqueName(const wchar_t* stem) const
    {
        return std::wstring(stem) + L"_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    }

    const TestProcess& launch(const std::wstring& folder, const std::wstring& name)
    {
        const std::wstring path = folder + name;
        // A second launch from the same path uses the file already there. Only files copied here
        // are noted in copies, so TearDown() does not delete others.
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            EXPECT_TRUE(CopyFileW(WAITER_EXE, path.c_str(), FALSE)) << "copy to " << testing::PrintToString(path);
            copies.push_back(path);
        }
        auto process = TestProcess::start(path, std::to_wstring(GetCurrentProcessId()));
        EXPECT_TRUE(process) << "start " << testing::PrintToString(path);
        processes.push_back(std::move(*process));
        return processes.back();
    }

    // Declared before the folders built from it, as members are initialised in this order. With
    // process id 1234 the folders end in "gp1234a\" and "gp1234b\".
    const std::wstring base = tempFolder() + L"gp" + std::to_wstring(GetCurrentProcessId());
    const std::wstring elsewhere = base + L"a\\";
    const std::wstring other = base + L"b\\";
    const std::wstring codecs = codecsFolder();
    // Adding to the end of a deque leaves references to earlier elements valid; a vector could
    // move them.
    std::deque<TestProcess> processes; // launch() hands out references
    std::vector<std::wstring> copies;
};

TEST_F(ProductProcesses, KillByNameEndsEveryCopyOfThatNameIgnoringCase)
{
    const std::wstring name = uniqueName(L"Helper");
    const TestProcess& first = launch(elsewhere, name);
    const TestProcess& second = launch(other, name);
    const TestProcess& unrelated = launch(elsewhere, uniqueName(L"unrelated"));

    std::wstring shouted = name;
    CharUpperW(shouted.data());
    killProcessesByName(shouted);

    // With no time to wait, the processes must already have ended when the kill function returned.
    EXPECT_EQ(first.waitForExit(0), kStoppedExitCode);
    EXPECT_EQ(second.waitForExit(0), kStoppedExitCode);
    EXPECT_TRUE(unrelated.running());
}

TEST_F(ProductProcesses, KillByPathSparesTheSameNameElsewhere)
{
    const std::wstring name = uniqueName(L"codec");
    const TestProcess& target = launch(elsewhere, name);
    const TestProcess& sameName = launch(other, name);

    // The path is given in upper case, so the comparison of whole paths has to ignore case as
    // well.
    std::wstring path = elsewhere + name;
    CharUpperW(path.data());
    killProcessesByPath(path);

    EXPECT_EQ(target.waitForExit(0), kStoppedExitCode);
    EXPECT_TRUE(sameName.running());
}

TEST_F(ProductProcesses, StopProductDaemonsEndsTheCodecsProgramsAndTheDaemon)
{
    const std::wstring name = uniqueName(L"codec");
    // This copy has a name of its own and is found by its folder, as the same name elsewhere runs
    // on. The daemon is found by its name, for it starts from an unrelated folder.
    const TestProcess& codec = launch(codecs, name);
    const TestProcess& sameName = launch(elsewhere, name);
    const TestProcess& daemon = launch(other, L"trellod.exe");

    stopProductDaemons();

    EXPECT_EQ(codec.waitForExit(0), kStoppedExitCode);
    EXPECT_EQ(daemon.waitForExit(0), kStoppedExitCode);
    EXPECT_TRUE(sameName.running());
}

// `elsewhere` stands for the install folder: the list, which any program of
// the user may write, reaches only programs that run from there.
TEST_F(ProductProcesses, ListedProcessesEndLastEntryFirstThenTheProductOnlyInTheInstallFolder)
{
    const std::wstring byPath = uniqueName(L"listedPath");
    const std::wstring byName = uniqueName(L"listedName");
    const std::wstring outsideOnly = uniqueName(L"outside");
    const TestProcess& pathTarget = launch(elsewhere, byPath);
    const TestProcess& pathSameName = launch(other, byPath);
    const TestProcess& nameInside = launch(elsewhere, byName);
    const TestProcess& nameOutside = launch(other, byName);
    const TestProcess& outside = launch(other, outsideOnly);
    const TestProcess& product = launch(elsewhere, L"Vidora.exe");
    const TestProcess& productOutside = launch(other, L"Vidora.exe");
    const TestProcess& unlisted = launch(elsewhere, uniqueName(L"unlisted"));

    SharedListWriter writer;
    ASSERT_TRUE(writer.ready());
    std::wstring pathEntry = elsewhere + byPath;
    // Entries may use forward slashes. runningListedEntries() has to give the entry back as it was
    // written, not in its converted form.
    std::replace(pathEntry.begin(), pathEntry.end(), L'\\', L'/');
    // The empty entry between the two semicolons is skipped. Text after the last semicolon does
    // not count as an entry, so the program named there keeps running although it is in the
    // install folder.
    writer.write(pathEntry + L";;" + byName + L";" + outsideOnly + L";" + uniqueName(L"unlisted"));

    // Given in list order; outsideOnly is missing because its one copy runs elsewhere.
    EXPECT_EQ(runningListedEntries(elsewhere), (std::vector<std::wstring>{pathEntry, byName}));
    DebugOutputCapture output;
    killListedProcesses(elsewhere);

    // Each entry leaves two lines, the entry as written and then its file name, which differ only
    // for the entry with a path. The order is that of the list reversed, and an entry with nothing
    // to end is logged too.
    EXPECT_EQ(output.lines(), (std::vector<std::wstring>{outsideOnly, outsideOnly, byName, byName, pathEntry, byPath}));
    // These may still be closing when the call returns, so the test waits for them. Code 0 shows
    // that they were not ended with the forced stop's code.
    EXPECT_EQ(pathTarget.waitForExit(), 0u);
    EXPECT_EQ(nameInside.waitForExit(), 0u);
    EXPECT_EQ(product.waitForExit(), 0u);
    for (const TestProcess* kept : {&pathSameName, &nameOutside, &outside, &productOutside, &unlisted})
        EXPECT_TRUE(kept->running());
}

TEST_F(ProductProcesses, WithoutAListOnlyTheProductEnds)
{
    const TestProcess& product = launch(elsewhere, L"Vidora.exe");
    const TestProcess& helper = launch(elsewhere, uniqueName(L"helper"));

    // No SharedListWriter is made here, so there is no list to read. The product still ends, and
    // that leaves no debug line.
    DebugOutputCapture output;
    EXPECT_TRUE(runningListedEntries(elsewhere).empty());
    killListedProcesses(elsewhere);

    EXPECT_EQ(product.waitForExit(), 0u);
    EXPECT_TRUE(helper.running());
    EXPECT_TRUE(output.lines().empty());
}

} // namespace

// The extraction pool over more entries than it writes ahead of the one due
// to be put in place: every file still arrives in the list's order, on an
// empty folder and over the files of an earlier install, and a stop leaves
// every later file as it was.

#include "runtime/FileSystem.h"
#include "runtime/PackedArchive.h"
#include "script/ExtractionPool.h"
#include "script/StagingFolder.h"
#include "tests/support/TestSupport.h"
#include "tests/worker/ScratchFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using TestSupport::readFileBytes;

namespace {

constexpr char kEarlier[] = "earlier version";

class ExtractionPoolTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_archive.intact());
        for (const wchar_t* folder : {L"first", L"last"})
            ASSERT_TRUE(CreateDirectoryW((m_target.path() + folder).c_str(), nullptr));
        // The small entries first: the larger ones after them are taken
        // first and fill the files written ahead while the list's first
        // entry is still waiting for a thread.
        std::vector<std::wstring> names;
        for (const auto& [name, entry] : m_archive.entries())
            names.push_back(name);
        std::stable_partition(names.begin(), names.end(), [](const std::wstring& name) { return name.rfind(L"first/", 0) == 0; });
        for (std::wstring name : names) {
            std::wstring target = name;
            std::replace(target.begin(), target.end(), L'/', L'\\');
            m_jobs.push_back({name, m_target.path() + target});
        }
    }

    // The jobs' indices in the order the pool reported them, stopping after
    // `stopAt`.
    std::vector<size_t> run(size_t stopAt = SIZE_MAX)
    {
        std::vector<size_t> reported;
        const StagingFolder staging(m_target.path());
        m_written = ExtractionPool::run(m_archive, m_jobs, staging.path(), 8, [&](size_t index, bool) {
            reported.push_back(index);
            return index != stopAt;
        });
        return reported;
    }

    std::vector<uint8_t> entryBytes(size_t index) const
    {
        size_t size = 0;
        const MallocBuffer data(m_archive.extract(m_jobs[index].entryName, &size));
        return data ? std::vector<uint8_t>(data.get(), data.get() + size) : std::vector<uint8_t>{};
    }

    void fillWithEarlierVersion() const
    {
        for (const ExtractionPool::Job& job : m_jobs)
            ASSERT_TRUE(TestSupport::writeFileBytes(job.target, kEarlier, sizeof kEarlier - 1));
    }

    // Nothing but the jobs' files: no staged file and no staging folder.
    void expectOnlyTheJobsFiles() const
    {
        std::vector<std::wstring> expected;
        for (const ExtractionPool::Job& job : m_jobs)
            expected.push_back(job.target.substr(m_target.path().size()));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ScratchFolder::filesUnder(m_target.path()), expected);
        EXPECT_EQ(GetFileAttributesW((m_target.path() + L".vidora-staging").c_str()), INVALID_FILE_ATTRIBUTES);
    }

    std::vector<size_t> indicesUpTo(size_t last) const
    {
        std::vector<size_t> indices(last + 1);
        std::iota(indices.begin(), indices.end(), size_t(0));
        return indices;
    }

    const std::vector<uint8_t> m_data = readFileBytes(POOL_ARCHIVE).value_or(std::vector<uint8_t>{});
    const PackedArchive m_archive = PackedArchive::open(m_data.data(), m_data.size());
    const ScratchFolder m_target{L"vidora extraction pool"};
    std::vector<ExtractionPool::Job> m_jobs;
    std::vector<bool> m_written;
};

TEST_F(ExtractionPoolTest, EveryFileArrivesInTheListsOrderOnAnEmptyFolderAndOverEarlierFiles)
{
    for (const bool overEarlier : {false, true}) {
        SCOPED_TRACE(overEarlier ? "over earlier files" : "empty folder");
        if (overEarlier)
            fillWithEarlierVersion();
        EXPECT_EQ(run(), indicesUpTo(m_jobs.size() - 1));
        for (size_t i = 0; i < m_jobs.size(); ++i) {
            EXPECT_TRUE(m_written[i]) << i;
            EXPECT_EQ(readFileBytes(m_jobs[i].target), entryBytes(i)) << i;
        }
        expectOnlyTheJobsFiles();
    }
}

TEST_F(ExtractionPoolTest, AStopLeavesEveryLaterFileAsItWas)
{
    fillWithEarlierVersion();
    const size_t stopAt = m_jobs.size() / 2;

    EXPECT_EQ(run(stopAt), indicesUpTo(stopAt));

    const std::vector<uint8_t> earlier(kEarlier, kEarlier + sizeof kEarlier - 1);
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        EXPECT_EQ(m_written[i], i <= stopAt) << i;
        EXPECT_EQ(readFileBytes(m_jobs[i].target), i <= stopAt ? entryBytes(i) : earlier) << i;
    }
    expectOnlyTheJobsFiles();
}

} // namespace

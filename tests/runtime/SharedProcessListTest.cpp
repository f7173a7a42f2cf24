/*
 * Checks the reading side of the shared process list against a block written in the same process.
 * The fixture creates the named mutex and mapping through SharedListWriter, readList() performs
 * one complete read, and ForeignLockHolder occupies the mutex from a second thread. The plain
 * tests run without the writer.
 */
#include "tests/runtime/SharedListWriter.h"
#include "runtime/SharedProcessList.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct ListRead {
    bool result;
    std::wstring text;
};

ListRead readList()
{
    // Starts as all NULs, so units that a failed read leaves untouched cannot show up as text.
    wchar_t buffer[SharedProcessList::kUnits] = {};
    const bool result = readRunningProcessList(buffer);
    return {result, std::wstring(runningProcessText(buffer))};
}

// Holds the list's mutex on another thread (a recursive wait on the test's
// own thread would succeed) until told to let go, or lets it be abandoned.
class ForeignLockHolder {
public:
    enum class Ending { Release, Abandon };

    ForeignLockHolder(HANDLE mutex, Ending ending)
        : m_locked(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_letGo(CreateEventW(nullptr, TRUE, FALSE, nullptr))
        , m_thread([=, this] {
            // A Windows mutex belongs to the thread that acquired it, so waiting and releasing
            // both have to happen in this thread.
            WaitForSingleObject(mutex, INFINITE);
            SetEvent(m_locked.get());
            WaitForSingleObject(m_letGo.get(), INFINITE);
            // With Abandon the thread ends while it still owns the mutex; the next waiter then
            // gets ownership together with WAIT_ABANDONED.
            if (ending == Ending::Release)
                ReleaseMutex(mutex);
        })
    {
        // The constructor returns only once the mutex is taken, so a read that follows it cannot
        // win the race.
        WaitForSingleObject(m_locked.get(), INFINITE);
    }
    ~ForeignLockHolder() { letGo(); }

    void letGo()
    {
        // May run twice, from the test and again from the destructor: the event is manual-reset
        // and stays set, and a thread already joined is skipped.
        SetEvent(m_letGo.get());
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    UniqueHandle m_locked;
    UniqueHandle m_letGo;
    // Declared last because the thread starts in the initializer list and uses both events at
    // once.
    std::thread m_thread;
};

// The product has created the list and writes into it.
class WrittenProcessList : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(product.ready()); }

    SharedListWriter product;
};

TEST_F(WrittenProcessList, ReadsWhatTheProductWrote)
{
    product.write(L"C:\\Vidora\\Vidora.exe;helper.exe;");
    const ListRead read = readList();
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.text, L"C:\\Vidora\\Vidora.exe;helper.exe;");

    // An empty text leaves the whole block zero, which must read as no list.
    product.write(L"");
    EXPECT_FALSE(readList().result);
}

TEST(SharedProcessList, CreatesAnEmptyListWhenTheProductHasNone)
{
    const ListRead read = readList();
    EXPECT_FALSE(read.result);
    EXPECT_EQ(read.text, L"");

    SharedProcessList list;
    ASSERT_TRUE(list.open());
    // Opening a list that is already open must succeed as well.
    EXPECT_TRUE(list.open());
    EXPECT_EQ(list.size(), SharedProcessList::kBytes);
}

TEST_F(WrittenProcessList, BlockWithoutNulIsReadAsAllItsUnits)
{
    // With every unit set there is no terminator, so the reader has to stop at the end of the
    // block.
    product.fill(L'x');
    const ListRead read = readList();
    EXPECT_TRUE(read.result);
    EXPECT_EQ(read.text, std::wstring(SharedProcessList::kUnits, L'x'));
}

TEST_F(WrittenProcessList, ListLockedByAnotherThreadCountsAsEmpty)
{
    product.write(L"helper.exe;");
    ForeignLockHolder holder(product.mutex(), ForeignLockHolder::Ending::Release);
    const ListRead locked = readList();
    EXPECT_FALSE(locked.result);
    EXPECT_EQ(locked.text, L"");

    // The block still holds the same text, so the lock alone made the earlier read come back
    // empty.
    holder.letGo();
    EXPECT_TRUE(readList().result);
}

TEST_F(WrittenProcessList, AbandonedLockStillGivesTheList)
{
    product.write(L"helper.exe;");
    // letGo() joins, so the owning thread is gone before the read begins.
    ForeignLockHolder(product.mutex(), ForeignLockHolder::Ending::Abandon).letGo();
    EXPECT_TRUE(readList().result);
}

TEST(SharedProcessList, EntriesAreTheNamesBeforeEachSemicolon)
{
    // A name counts only when a semicolon follows it, so "unfinished.exe" is dropped, and the
    // empty names in ";;a.exe;;;b.exe;" are skipped, leaving two entries.
    const struct {
        std::wstring_view text;
        std::vector<std::wstring> entries;
    } cases[] = {
        {L"", {}},
        {L"a.exe;b.exe;", {L"a.exe", L"b.exe"}},
        {L"a.exe;b.exe;unfinished.exe", {L"a.exe", L"b.exe"}},
        {L"only.exe", {}},
        {L";;a.exe;;;b.exe;", {L"a.exe", L"b.exe"}},
        {L"C:\\Program Files\\Vidora\\Vidora.exe;d:/tools/x.exe;", {L"C:\\Program Files\\Vidora\\Vidora.exe", L"d:/tools/x.exe"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runningProcessEntries(c.text), c.entries) << std::string(c.text.begin(), c.text.end());
}

TEST(SharedProcessList, LowIntegrityLabelAppliesToAKernelObject)
{
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    EXPECT_TRUE(setLowIntegrityLabel(event.get()));
}

} // namespace

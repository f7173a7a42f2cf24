#include "script/ExtractionPool.h"

#include "script/EntryExtractor.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <numeric>

namespace {

constexpr unsigned kMostThreads = 8;
// Files taken ahead of the one due to be put in place. Beyond this the
// threads take only that one, so that open files (and the names in the
// staging folder) stay few.
constexpr size_t kMostOpen = 64;

// Decoding and writing need little stack; the program's default reserve of
// 2 MB costs committed memory per thread under Wine.
constexpr SIZE_T kStackBytes = 256 * 1024;

enum class State : char { pending, taken, done };

size_t contentLength(const PackedArchive& archive, const ExtractionPool::Job& job)
{
    std::wstring name = job.entryName;
    std::replace(name.begin(), name.end(), L'\\', L'/');
    const PackedArchive::Entry* entry = archive.find(name);
    return !entry ? 0 : entry->unpackedLength ? entry->unpackedLength : entry->storedLength;
}

std::vector<size_t> largestFirst(const PackedArchive& archive, const std::vector<ExtractionPool::Job>& jobs)
{
    std::vector<size_t> lengths;
    for (const ExtractionPool::Job& job : jobs)
        lengths.push_back(contentLength(archive, job));
    std::vector<size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lengths[a] > lengths[b]; });
    return order;
}

// An exclusive hold of a slim lock for a scope.
class ExclusiveHold {
public:
    explicit ExclusiveHold(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~ExclusiveHold() { ReleaseSRWLockExclusive(&m_lock); }
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;

private:
    SRWLOCK& m_lock;
};

// What the threads share. Under `m_lock`: the states, the written files not
// yet in place and the cursors over the jobs. A slim lock and condition
// variables, which wait without a kernel object: under Wine a wait on one is
// a call to its server process, where the file calls of every thread
// already queue.
class Batch {
public:
    Batch(const PackedArchive& archive, const std::vector<ExtractionPool::Job>& jobs, const std::wstring& staging)
        : m_archive(archive), m_jobs(jobs), m_staging(staging), m_bySize(largestFirst(archive, jobs)),
          m_states(jobs.size(), State::pending), m_files(jobs.size())
    {
    }

    // On each pool thread.
    void work()
    {
        EntryExtractor extractor(m_archive, m_staging, &m_stop);
        std::vector<std::unique_ptr<TemporaryFile>> placed;
        for (size_t index; take(&index, &placed);) {
            // Closed here rather than on the calling thread, which puts
            // every file in place one after another.
            placed.clear();
            std::unique_ptr<TemporaryFile> file = extractor.write(m_jobs[index].entryName, m_jobs[index].target);
            {
                const ExclusiveHold hold(m_lock);
                m_states[index] = State::done;
                m_files[index] = std::move(file);
            }
            WakeConditionVariable(&m_done);
        }
    }

    // On the calling thread, in the list's order: waits for the job's file
    // and puts it in place.
    bool putInPlace(size_t index)
    {
        std::unique_ptr<TemporaryFile> file;
        {
            const ExclusiveHold hold(m_lock);
            while (m_states[index] != State::done)
                SleepConditionVariableSRW(&m_done, &m_lock, INFINITE, 0);
            file = std::move(m_files[index]);
            m_placed = index + 1;
            --m_open;
        }
        WakeConditionVariable(&m_room);
        const bool inPlace = file && file->commit();
        const ExclusiveHold hold(m_lock);
        m_closing.push_back(std::move(file));
        return inPlace;
    }

    // Under the lock, so that no thread misses the wake-up between its look
    // at the flag and its wait.
    void stop()
    {
        {
            const ExclusiveHold hold(m_lock);
            m_stop = true;
        }
        WakeAllConditionVariable(&m_room);
    }
    bool stopped() const { return m_stop; }

private:
    // The next job: the largest not taken, or while many files are open, the
    // one due to be put in place next; else it waits until that one is. With
    // it, the files put in place since, to close.
    bool take(size_t* index, std::vector<std::unique_ptr<TemporaryFile>>* placed)
    {
        const ExclusiveHold hold(m_lock);
        placed->swap(m_closing);
        for (;;) {
            if (m_stop)
                return false;
            while (m_largest < m_jobs.size() && m_states[m_bySize[m_largest]] != State::pending)
                ++m_largest;
            if (m_largest == m_jobs.size())
                return false;
            const bool roomForMore = m_open < kMostOpen;
            if (roomForMore || (m_placed < m_jobs.size() && m_states[m_placed] == State::pending)) {
                *index = roomForMore ? m_bySize[m_largest] : m_placed;
                m_states[*index] = State::taken;
                ++m_open;
                return true;
            }
            SleepConditionVariableSRW(&m_room, &m_lock, INFINITE, 0);
        }
    }

    const PackedArchive& m_archive;
    const std::vector<ExtractionPool::Job>& m_jobs;
    const std::wstring& m_staging;
    const std::vector<size_t> m_bySize;
    std::atomic<bool> m_stop{false};
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_done = CONDITION_VARIABLE_INIT; // a job's file is written
    CONDITION_VARIABLE m_room = CONDITION_VARIABLE_INIT; // a file was put in place
    std::vector<State> m_states;
    std::vector<std::unique_ptr<TemporaryFile>> m_files;
    std::vector<std::unique_ptr<TemporaryFile>> m_closing; // put in place, still open
    size_t m_open = 0;    // jobs taken and not yet put in place
    size_t m_placed = 0;  // in the list: every job before it is put in place
    size_t m_largest = 0; // in m_bySize: none before it is pending
};

DWORD WINAPI workThread(void* param)
{
    static_cast<Batch*>(param)->work();
    return 0;
}

} // namespace

std::vector<bool> ExtractionPool::run(const PackedArchive& archive, const std::vector<Job>& jobs,
                                      const std::wstring& stagingFolder, unsigned threads, const Finished& finished)
{
    Batch batch(archive, jobs, stagingFolder);
    std::vector<UniqueHandle> workers;
    const size_t wanted = std::min<size_t>(std::max(threads, 1u), jobs.size());
    for (size_t i = 0; i < wanted; ++i) {
        UniqueHandle thread(
            CreateThread(nullptr, kStackBytes, workThread, &batch, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
        if (thread)
            workers.push_back(std::move(thread));
    }
    // Without a thread nothing is written: the caller hears of a failed first
    // file, and may try it on its own.
    std::vector<bool> written(jobs.size(), false);
    for (size_t index = 0; index < jobs.size() && !batch.stopped(); ++index) {
        written[index] = !workers.empty() && batch.putInPlace(index);
        if (!finished(index, written[index]))
            batch.stop();
    }
    batch.stop();
    for (const UniqueHandle& worker : workers)
        WaitForSingleObject(worker.get(), INFINITE);
    // The batch lets go of the files it did not put in place.
    return written;
}

unsigned ExtractionPool::defaultThreads()
{
    return std::clamp(processors(), 1u, kMostThreads);
}

unsigned ExtractionPool::processors()
{
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process)
        return unsigned(std::popcount(process));
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

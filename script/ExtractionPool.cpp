#include "script/ExtractionPool.h"

#include "script/EntryExtractor.h"
#include "runtime/UniqueHandle.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>

namespace {

constexpr unsigned kMostThreads = 8;
// Files written ahead of the one due to be put in place. Beyond this the
// threads take the earliest jobs instead, so that open files stay few.
constexpr size_t kMostAhead = 64;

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

// What the threads share. Under `lock`: the states, the written files not yet
// in place and the two cursors over the jobs not yet taken.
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
        for (size_t index; take(&index);) {
            std::unique_ptr<TemporaryFile> file = extractor.write(m_jobs[index].entryName, m_jobs[index].target);
            {
                const std::lock_guard<std::mutex> guard(m_lock);
                m_states[index] = State::done;
                m_files[index] = std::move(file);
                ++m_ahead;
            }
            m_changed.notify_all();
        }
    }

    // On the calling thread, in the list's order: waits for the job's file
    // and puts it in place.
    bool putInPlace(size_t index)
    {
        std::unique_ptr<TemporaryFile> file;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_changed.wait(guard, [&] { return m_states[index] == State::done; });
            file = std::move(m_files[index]);
            --m_ahead;
        }
        return file && file->commit();
    }

    void stop() { m_stop = true; }
    bool stopped() const { return m_stop; }

private:
    // The next job: the largest not taken, or while many files wait to be
    // put in place, the earliest.
    bool take(size_t* index)
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        if (m_stop)
            return false;
        const bool earliest = m_ahead >= kMostAhead;
        size_t& position = earliest ? m_earliest : m_largest;
        auto jobAt = [&](size_t at) { return earliest ? at : m_bySize[at]; };
        while (position < m_jobs.size() && m_states[jobAt(position)] != State::pending)
            ++position;
        if (position == m_jobs.size())
            return false;
        *index = jobAt(position);
        m_states[*index] = State::taken;
        return true;
    }

    const PackedArchive& m_archive;
    const std::vector<ExtractionPool::Job>& m_jobs;
    const std::wstring& m_staging;
    const std::vector<size_t> m_bySize;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<State> m_states;
    std::vector<std::unique_ptr<TemporaryFile>> m_files;
    size_t m_ahead = 0;
    size_t m_largest = 0;  // in m_bySize: none before it is pending
    size_t m_earliest = 0; // in the list: none before it is pending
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

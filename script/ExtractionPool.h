#pragma once
// Unpacks a list of archive entries on several threads at once (the entries
// are independent streams), each thread with its own decoder and window and
// the largest entries first, so that the longest one does not start last.
// The files are put in place in the list's order, on the calling thread (the
// threads close them afterwards and write only a bounded number ahead), so
// that the folder changes as if the entries were unpacked one after another:
// after a stop or a failure, the files before it are new and it and every
// file after it are as they were.

#include "runtime/PackedArchive.h"

#include <functional>
#include <string>
#include <vector>

class ExtractionPool {
public:
    struct Job {
        std::wstring entryName;
        std::wstring target;
    };
    // Called on the calling thread for each job in the list's order, once its
    // file was put in place or failed, with whether it was written. False
    // stops every thread; nothing after the job is written.
    using Finished = std::function<bool(size_t index, bool written)>;

    // Whether each job's file was written in full and put in place. Files
    // that replace existing ones are written in `stagingFolder` when it is
    // not empty (see EntryExtractor).
    static std::vector<bool> run(const PackedArchive& archive, const std::vector<Job>& jobs,
                                 const std::wstring& stagingFolder, unsigned threads, const Finished& finished);

    // One thread per processor, at most eight: more decoders cost their
    // dictionaries' memory and the disk is then the limit.
    static unsigned defaultThreads();
    // The processors this process may run on.
    static unsigned processors();
};

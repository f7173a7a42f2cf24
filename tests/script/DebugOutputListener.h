#pragma once
// Listens to this process's debugger output as a system-wide monitor does,
// through the DBWIN buffer, on its own thread. Messages arrive in the ANSI
// code page. Create it before the process writes any debugger output: the
// system looks for a monitor only once.

#include "runtime/UniqueHandle.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class DebugOutputListener {
public:
    DebugOutputListener();
    ~DebugOutputListener();
    DebugOutputListener(const DebugOutputListener&) = delete;
    DebugOutputListener& operator=(const DebugOutputListener&) = delete;

    // Forgets what arrived so far.
    void clear();
    // Waits until a message equal to `text`, as the ANSI code page carries
    // it, has arrived. False after ten seconds.
    bool waitFor(std::wstring_view text);
    std::vector<std::wstring> messages() const;

private:
    void listen();

    UniqueHandle m_mutex;
    UniqueHandle m_bufferReady;
    UniqueHandle m_dataReady;
    UniqueHandle m_mapping;
    UniqueHandle m_stop;
    UniqueMappedView m_view;
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<std::wstring> m_messages;
    std::thread m_thread;
};

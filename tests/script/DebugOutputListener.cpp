/*
 * Plays the monitor's part in the DBWIN exchange. A background thread offers the buffer, waits for
 * data, and stores the messages of this process in a list guarded by m_lock, then wakes waitFor().
 * The constructor starts the thread only when the objects it needs exist, and the destructor
 * signals m_stop and joins before they are closed.
 */
#include "tests/script/DebugOutputListener.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr DWORD kBufferBytes = 4096;

std::wstring fromAnsi(const char* text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The length includes the NUL: "ab" gives 3, cut to 2 below. A failed conversion gives 0, and
    // the minimum of 1 then ends as an empty string instead of an underflow.
    std::wstring wide(size_t(std::max(length, 1)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

std::string toAnsi(std::wstring_view text)
{
    // An explicit input length means no terminator is counted, so nothing has to be cut off here.
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), ansi.data(), length, nullptr, nullptr);
    return ansi;
}

} // namespace

DebugOutputListener::DebugOutputListener()
    : m_mutex(CreateMutexW(nullptr, FALSE, L"DBWinMutex")),
      m_bufferReady(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY")),
      m_dataReady(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY")),
      m_mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferBytes, L"DBWIN_BUFFER")),
      m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (m_mapping)
        m_view.reset(MapViewOfFile(m_mapping.get(), FILE_MAP_READ, 0, 0, kBufferBytes));
    if (m_view && m_bufferReady && m_dataReady && m_stop)
        m_thread = std::thread([this] { listen(); });
}

DebugOutputListener::~DebugOutputListener()
{
    SetEvent(m_stop.get());
    if (m_thread.joinable())
        m_thread.join();
}

void DebugOutputListener::listen()
{
    const HANDLE events[] = {m_dataReady.get(), m_stop.get()};
    for (;;) {
        // Signalled in every round, also after a skipped message; otherwise the next writer in any
        // process would be held up waiting for the buffer.
        SetEvent(m_bufferReady.get());
        // Index 0 is data and 1 is stop. When both are set the lower index wins, so a message
        // already delivered is still stored.
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0)
            return;
        const auto* buffer = static_cast<const char*>(m_view.get());
        // The buffer begins with the writer's process ID, followed by the text; the output of
        // other processes is passed over.
        if (*reinterpret_cast<const DWORD*>(buffer) != GetCurrentProcessId())
            continue;
        const char* message = buffer + sizeof(DWORD);
        // Bounds the search to the 4092 bytes behind the ID, in case no NUL is there.
        const std::string text(message, strnlen(message, kBufferBytes - sizeof(DWORD)));
        {
            std::lock_guard lock(m_lock);
            m_messages.push_back(fromAnsi(text.c_str()));
        }
        m_arrived.notify_all();
    }
}

void DebugOutputListener::clear()
{
    std::lock_guard lock(m_lock);
    m_messages.clear();
}

bool DebugOutputListener::waitFor(std::wstring_view text)
{
    // The round trip gives characters missing from the code page the same replacements as in the
    // message that arrives.
    const std::wstring expected = fromAnsi(toAnsi(text).c_str());
    std::unique_lock lock(m_lock);
    // The condition is tested before waiting, so a message that came earlier counts too.
    return m_arrived.wait_for(lock, std::chrono::seconds(10), [&] {
        return std::find(m_messages.begin(), m_messages.end(), expected) != m_messages.end();
    });
}

std::vector<std::wstring> DebugOutputListener::messages() const
{
    std::lock_guard lock(m_lock);
    return m_messages;
}

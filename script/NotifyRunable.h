#pragma once
// A worker's message to the setup window: run on the UI thread, it hands the
// text to every subscriber of the notification bus and keeps the answer that
// the last of them left.

#include "runtime/IRunable.h"
#include "runtime/UniqueHandle.h"

#include <cstdint>
#include <string>

namespace LuaWork {

class NotifyRunable : public NvService::IRunable {
public:
    // The bus key of worker messages.
    static constexpr int32_t kMessageId = 1024;

    // Worker thread: sends `text` and blocks until the window has answered.
    // 0 when no window listens, and at once when the message cannot be
    // delivered (the runnable service is stopped or stops first).
    static int32_t send(std::string text);

    explicit NotifyRunable(std::string text);

    void run() override;

private:
    // A copy, so that the text outlives a worker that stopped waiting.
    std::string m_text;
    UniqueHandle m_answered;
    int32_t m_result = 0;
};

} // namespace LuaWork

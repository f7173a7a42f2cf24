#pragma once
// Stands in for a setup window with a message handler: subscribed on the
// notification bus for its lifetime, it records every worker message and
// answers it as the test says.

#include "tests/worker/WorkerMessage.h"

#include <cstdint>
#include <functional>
#include <vector>

class WindowStandIn {
public:
    using Answer = std::function<int(const WorkerMessage&)>;

    // UI thread, while the UI system runs. The default answers 1.
    explicit WindowStandIn(Answer answer = nullptr);
    ~WindowStandIn();
    WindowStandIn(const WindowStandIn&) = delete;
    WindowStandIn& operator=(const WindowStandIn&) = delete;

    const std::vector<WorkerMessage>& messages() const { return m_messages; }
    std::vector<WorkerMessage> withCode(int code) const;

private:
    static void onMessage(void* self, uintptr_t sender, uintptr_t event);

    Answer m_answer;
    std::vector<WorkerMessage> m_messages;
};

/*
 * Keeps a file open without sharing on a thread of its own, with one event for "open was tried"
 * and one for "let go".
 */
#include "tests/worker/HeldFile.h"

HeldFile::HeldFile(std::wstring path)
    : m_path(std::move(path)),
      m_opened(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_letGo(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    m_holder.reset(CreateThread(nullptr, 0, hold, this, 0, nullptr));
    // Without a thread nobody would set m_opened, and this wait would not end.
    if (m_holder)
        WaitForSingleObject(m_opened.get(), INFINITE);
}

HeldFile::~HeldFile()
{
    release();
}

void HeldFile::release()
{
    SetEvent(m_letGo.get());
    if (m_holder)
        WaitForSingleObject(m_holder.get(), INFINITE);
    // With the handle gone, the destructor's second release() skips the wait.
    m_holder.reset();
    m_held = false;
}

DWORD WINAPI HeldFile::hold(void* param)
{
    auto* self = static_cast<HeldFile*>(param);
    const UniqueHandle file(
        CreateFileW(self->m_path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    self->m_held = bool(file);
    SetEvent(self->m_opened.get());
    WaitForSingleObject(self->m_letGo.get(), INFINITE);
    return 0;
}

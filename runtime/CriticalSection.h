/*
 * Wraps a Win32 critical section so that its lifetime follows a C++ object, and pairs entering
 * with leaving through a scoped lock.
 */
#pragma once
// A Win32 critical section and its scoped lock.

#include <windows.h>

// The owning thread may enter again, but must leave as often as it entered.
class CriticalSection {
public:
    explicit CriticalSection(DWORD spinCount = 100) { InitializeCriticalSectionAndSpinCount(&m_section, spinCount); }
    ~CriticalSection() { DeleteCriticalSection(&m_section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter() { EnterCriticalSection(&m_section); }
    void leave() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};

// Holds a reference, so the section must outlive the lock.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& section) : m_section(section) { m_section.enter(); }
    ~CriticalSectionLock() { m_section.leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& m_section;
};

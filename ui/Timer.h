#pragma once
// A thread timer delivered on the UI thread, also inside modal loops.
// Starting calls onTimer once at once; starting a running timer or stopping
// a stopped one does nothing. The timer stops when destroyed.

#include <windows.h>

class Timer {
public:
    explicit Timer(UINT interval = 0) : m_interval(interval) {}
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    virtual void onTimer() = 0;

    void start();
    void stop();
    bool active() const { return m_active; }

    UINT interval() const { return m_interval; }
    // Takes effect at the next start.
    void setInterval(UINT interval) { m_interval = interval; }

private:
    static void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD);

    UINT m_interval;
    UINT_PTR m_timerId = 0;
    bool m_active = false;
};

#pragma once
// Saves a device context's state and restores it at the end of the scope.

#include <windows.h>

class SavedDcState {
public:
    explicit SavedDcState(HDC hdc) : m_hdc(hdc), m_state(SaveDC(hdc)) {}
    ~SavedDcState()
    {
        if (m_state)
            RestoreDC(m_hdc, m_state);
    }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    HDC m_hdc;
    int m_state;
};

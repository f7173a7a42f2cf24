#pragma once
// Runs the UI system for the life of the scope.

#include "ui/UiSystem.h"

class UiSystemScope {
public:
    UiSystemScope() : m_running(UiSystem::initUi()) {}
    ~UiSystemScope() { UiSystem::shutdownUi(); }
    UiSystemScope(const UiSystemScope&) = delete;
    UiSystemScope& operator=(const UiSystemScope&) = delete;

    bool running() const { return m_running; }

private:
    bool m_running;
};

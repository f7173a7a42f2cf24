#pragma once
// The record handed to every event handler.

#include <windows.h>

#include <cstdint>

struct EventRouting {
    enum : int32_t {
        Preview = 0, // root first, down to the target
        Bubble = 1,  // target first, up to the root
        Direct = 2,  // the target only
    };
};

struct Event {
    int32_t id = 0;
    int32_t routing = EventRouting::Direct;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    int32_t result = 0; // nonzero: consumed, dispatch stops
};

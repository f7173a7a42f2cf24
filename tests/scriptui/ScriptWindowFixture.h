#pragma once
// Fixture: the UI and markup systems with the installer's own layouts and
// skin, and an open setup-window script state whose bookkeeping also tells
// the test which window it made last. Real windows on the display; every
// script window still open at the end is destroyed before the state closes.

#include "controls/ButtonControls.h"
#include "tests/script/ChunkResults.h"
#include "ui/Control.h"
#include "controls/DisplayControls.h"
#include "tests/markup/LoaderFileSystem.h"
#include "markup/loader/MarkupSystem.h"
#include "tests/support/MessagePump.h"
#include "tests/window/RealInput.h"
#include "script/ScriptHost.h"
#include "tests/script/ShippedPrelude.h"
#include "controls/TextControls.h"
#include "ui/UiSystem.h"
#include "ui/window/WindowImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

class ScriptWindowFixture : public ::testing::Test {
protected:
    static constexpr POINT kAway{5, 5};

    void SetUp() override
    {
        ASSERT_TRUE(UiSystem::initUi());
        ASSERT_TRUE(MarkupSystem::init());
        registerButtonControls(MarkupSystem::instance()->creatorRegistry());
        registerTextControls(MarkupSystem::instance()->creatorRegistry());
        registerDisplayControls(MarkupSystem::instance()->creatorRegistry());
        files.map(L"style.lz", std::wstring(PACKED_DIR) + L"/style.lz");
        files.map(L"frame.lz", std::wstring(PACKED_DIR) + L"/frame.lz");
        ASSERT_TRUE(MarkupSystem::instance()->loadStyles(L"style.lz"));
        ASSERT_TRUE(MarkupSystem::instance()->loadLayouts(L"frame.lz"));
        ASSERT_TRUE(ScriptHost::start());
        L = ScriptHost::state();
        ASSERT_EQ(runShippedPrelude(L), Strings{});
        ASSERT_EQ(run(kTestPrelude), Strings{});
        ASSERT_TRUE(RealInput::moveTo(kAway));
    }

    void TearDown() override
    {
        destroyScriptWindows();
        ScriptHost::close();
        MarkupSystem::shutdown();
        UiSystem::shutdownUi();
    }

    Strings run(std::string_view chunk) { return chunkResults(L, chunk); }

    // Runs `chunk` (which leaves the window in the global w) and shows that
    // window in front at (100, 100).
    WindowImpl* openWindow(std::string_view chunk = "w = createWindow('mainframe.xml')")
    {
        if (!run(chunk).empty())
            return nullptr;
        lua_getglobal(L, "lastWindow");
        auto* window = reinterpret_cast<WindowImpl*>(intptr_t(lua_tointeger(L, -1)));
        lua_pop(L, 1);
        if (!window)
            return nullptr;
        SetWindowPos(window->hwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(window->hwnd(), SW_SHOWNORMAL);
        SetForegroundWindow(window->hwnd());
        const bool inFront = TestSupport::pumpUntil(
            [&] { return IsWindowVisible(window->hwnd()) && GetForegroundWindow() == window->hwnd(); });
        return inFront ? window : nullptr;
    }

    // The centre of the window's control with that id, on the screen.
    static POINT screenCentreOf(WindowImpl& window, int32_t id)
    {
        RECT area{};
        if (Control* control = window.findControl(id))
            control->windowRect(area);
        POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        ClientToScreen(window.hwnd(), &centre);
        return centre;
    }

    // Pumps until the chunk returns `expected`.
    bool waitFor(std::string_view chunk, const Strings& expected)
    {
        return TestSupport::pumpUntil([&] { return run(chunk) == expected; });
    }

    LoaderFileSystem files;
    lua_State* L = nullptr;

private:
    static constexpr const char* kTestPrelude = R"lua(
local addWindow = lua_addWindow
function lua_addWindow(t, obj, handle)
  lastWindow = handle
  addWindow(t, obj, handle)
end
)lua";

    static BOOL CALLBACK collectWindow(HWND hwnd, LPARAM windows)
    {
        if (WindowBase::fromHandle(hwnd) && !GetWindow(hwnd, GW_OWNER))
            reinterpret_cast<std::vector<HWND>*>(windows)->push_back(hwnd);
        return TRUE;
    }

    static void destroyScriptWindows()
    {
        std::vector<HWND> windows;
        EnumThreadWindows(GetCurrentThreadId(), &collectWindow, LPARAM(&windows));
        for (HWND window : windows)
            if (IsWindow(window))
                DestroyWindow(window);
    }
};

#pragma once
// Fixture: the UI system with a colour-filling style painter, control trees
// built in code and placed at exact pixels, and real windows shown on the
// display. Windows still open at the end are destroyed before the system.

#include "ui/AttrKeys.h"
#include "ui/Control.h"
#include "ui/EnumWords.h"
#include "tests/window/EventRecorder.h"
#include "tests/window/FillPainter.h"
#include "ui/Grid.h"
#include "tests/ui/Geometry.h"
#include "tests/support/MessagePump.h"
#include "tests/window/RealInput.h"
#include "ui/UiSystem.h"
#include "ui/window/WindowImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

class WindowFixture : public ::testing::Test {
protected:
    static constexpr POINT kAway{5, 5};

    void SetUp() override
    {
        ASSERT_TRUE(UiSystem::initUi());
        UiSystem::setStylePainter(&painter);
        // Every test starts with the mouse away from its windows.
        ASSERT_TRUE(RealInput::moveTo(kAway));
    }
    void TearDown() override
    {
        closeWindows();
        UiSystem::shutdownUi();
    }

    void closeWindows()
    {
        for (HWND window : m_windows)
            if (IsWindow(window))
                DestroyWindow(window);
        m_windows.clear();
    }

    // A root of `width` by `height` filled with `style`.
    static std::unique_ptr<Grid> makeRoot(int width, int height, const wchar_t* style = L"#ffffff")
    {
        auto root = std::make_unique<Grid>();
        root->setSizeAttr(AttrKeys::initSize, width, height);
        root->setTextAttr(AttrKeys::style, style);
        return root;
    }

    // Adds a child at `area` (the parent's space) and returns it.
    template <typename Child = Control>
    static Child& place(Panel& parent, const RECT& area, const wchar_t* style = nullptr)
    {
        auto child = std::make_unique<Child>();
        child->setRectAttr(AttrKeys::margin, area.left, area.top, 0, 0);
        child->setIntAttr(AttrKeys::width, area.right - area.left);
        child->setIntAttr(AttrKeys::height, area.bottom - area.top);
        child->setIntAttr(AttrKeys::horizontalAlign, EnumWords::left.asInt());
        child->setIntAttr(AttrKeys::verticalAlign, EnumWords::top.asInt());
        if (style)
            child->setTextAttr(AttrKeys::style, style);
        return static_cast<Child&>(*parent.addChild(std::move(child)));
    }

    // Creates `window` with `root` at `at` (screen); shown and in front
    // unless `show` is false.
    template <typename Window = WindowImpl>
    Window* open(std::unique_ptr<Window> window, std::unique_ptr<Control> root, POINT at, bool show = true)
    {
        if (root)
            window->setRoot(std::move(root));
        if (!window->create(0, WS_POPUP, at.x, at.y, 0, 0, nullptr))
            return nullptr;
        Window* created = window.release();
        m_windows.push_back(created->hwnd());
        if (show && !bringToFront(created->hwnd()))
            return nullptr;
        return created;
    }

    bool bringToFront(HWND window)
    {
        ShowWindow(window, SW_SHOWNORMAL);
        SetForegroundWindow(window);
        return TestSupport::pumpUntil([&] { return IsWindowVisible(window) && GetForegroundWindow() == window; });
    }

    static RECT windowRectOf(HWND window)
    {
        RECT area{};
        GetWindowRect(window, &area);
        return area;
    }

    // The centre of `control` on the screen.
    static POINT screenCentre(WindowImpl& window, const Control& control)
    {
        RECT area;
        control.windowRect(area);
        POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
        ClientToScreen(window.hwnd(), &centre);
        return centre;
    }

    // Measured as the text controls measure without a skin: char by char in
    // the system's GUI font.
    static int guiFontTextWidth(HWND window, std::wstring_view text)
    {
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        int width = 0;
        for (wchar_t ch : text) {
            SIZE size{};
            GetTextExtentPoint32W(dc, &ch, 1, &size);
            width += size.cx;
        }
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        return width;
    }

    FillPainter painter;
    EventRecorder events;

private:
    std::vector<HWND> m_windows;
};

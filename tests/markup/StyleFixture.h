#pragma once
// The UI and markup systems running over the fixture style archive.

#include "tests/markup/LoaderFileSystem.h"
#include "markup/loader/MarkupSystem.h"
#include "tests/ui/UiSystemScope.h"

#include "ui/Control.h"
#include "ui/ControlFlag.h"

#include <gtest/gtest.h>

#include <string>

class StyleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ui.running());
        ASSERT_TRUE(MarkupSystem::init());
        files.map(L"style.lz", STYLE_ARCHIVE);
        ASSERT_TRUE(markup().loadStyles(L"style.lz"));
    }

    void TearDown() override { MarkupSystem::shutdown(); }

    static MarkupSystem& markup() { return *MarkupSystem::instance(); }

    // A control with exactly the flags `flags`.
    static void setFlags(Control& control, uint32_t flags)
    {
        control.setFlag(~0u, false);
        control.setFlag(flags, true);
    }

    UiSystemScope ui;
    LoaderFileSystem files;
};

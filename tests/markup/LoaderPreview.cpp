// Renders each page of the setup window's layout, through the real loader,
// styles and drawing, into PNG files that can be looked at without running
// the installer: pageN.png at 96 DPI, pageN@2x.png at 192. The pages are
// shown one at a time, as the setup script switches them.

#include "tests/markup/LoaderFileSystem.h"
#include "tests/markup/LoaderPreviewPng.h"
#include "markup/loader/MarkupSystem.h"

#include "ui/Control.h"
#include "ui/ControlFlag.h"
#include "controls/Controls.h"
#include "ui/DpiScale.h"
#include "tests/ui/FakeControlWindow.h"
#include "markup/graphics/OffscreenSurface.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiSystemScope.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sizes and file writes are checked, the look of the pages is not: that is left to whoever opens
// the images.
TEST(MarkupPreview, RendersEveryPageOfTheSetupWindow)
{
    UiSystemScope ui;
    ASSERT_TRUE(ui.running());
    ASSERT_TRUE(MarkupSystem::init());
    LoaderFileSystem files;
    files.map(L"style.lz", std::wstring(PACKED_DIR) + L"/style.lz");
    files.map(L"frame.lz", std::wstring(PACKED_DIR) + L"/frame.lz");
    MarkupSystem& markup = *MarkupSystem::instance();
    // The real control classes have to be registered before the layout is loaded, since the loader
    // picks the class for an element while it builds the tree.
    registerControls(markup.creatorRegistry());
    ASSERT_TRUE(markup.loadStyles(L"style.lz"));
    ASSERT_TRUE(markup.loadLayouts(L"frame.lz"));

    FakeControlWindow window;
    std::unique_ptr<Control> root = markup.layoutLoader().loadLayout(L"mainframe.xml");
    ASSERT_NE(root, nullptr);
    root->attach(window);
    // The result is ignored because the directory may already exist. If it could not be made, the
    // file writes below fail the test.
    CreateDirectoryW(PREVIEW_DIR, nullptr);
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        // Set before measuring, so the attached tree lays itself out for this DPI. At 192 the
        // offer is 2048 by 1536 and the answer must be 1290 by 800.
        window.screenDpi = dpi;
        const SIZE size = root->measure(MulDiv(1024, dpi, 96), MulDiv(768, dpi, 96));
        EXPECT_EQ(size.cx, MulDiv(645, dpi, 96));
        EXPECT_EQ(size.cy, MulDiv(400, dpi, 96));
        root->arrange(0, 0, size.cx, size.cy);
        OffscreenSurface surface;
        ASSERT_TRUE(surface.ensure(size.cx, size.cy));
        // Sets the drawing scale for the paint calls until the end of this pass of the loop.
        const DpiScale::Drawing drawing(dpi);
        const int pages[] = {1000, 2000, 3000, 4000};
        for (int shown : pages) {
            for (int page : pages)
                window.idMap().find(page)->setFlag(ControlFlag::Visible, page == shown);
            const RECT all{0, 0, size.cx, size.cy};
            // One surface serves all four pages, so the previous page has to be wiped before the
            // next is painted.
            FillRect(surface.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            root->paint(surface.dc(), all, all);
            // GDI may still hold drawing calls in its batch; they must be carried out before the
            // pixels are read directly from memory.
            GdiFlush();
            const std::vector<uint8_t> png = LoaderPreviewPng::encode(size.cx, size.cy, surface.pixels());
            const std::wstring path = std::wstring(PREVIEW_DIR) + L"/page" + std::to_wstring(shown / 1000) +
                                      (dpi == 96 ? L"" : L"@2x") + L".png";
            EXPECT_TRUE(TestSupport::writeFileBytes(path, png.data(), png.size()));
        }
    }
    // Taken down in reverse: the tree leaves the window and is destroyed before the markup system
    // shuts down.
    root->detach();
    root.reset();
    MarkupSystem::shutdown();
}

} // namespace

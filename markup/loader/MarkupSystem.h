#pragma once
// The markup subsystem while the UI runs: the setter table, the creator
// registry, the layout loader and the resource registry (style archive,
// fonts, images, styles). It paints the controls' styles for the UI core.
//
// Start-up: UiSystem::initUi, MarkupSystem::init, loadStyles("style.lz"),
// loadLayouts("frame.lz"). Teardown: MarkupSystem::shutdown, then
// UiSystem::shutdownUi. UI thread only.

#include "markup/loader/CreatorRegistry.h"
#include "markup/loader/LayoutLoader.h"
#include "markup/loader/ResourceRegistry.h"
#include "markup/loader/SetterTable.h"

#include "ui/IStylePainter.h"

#include <memory>
#include <string_view>

class Control;
class Style;

class MarkupSystem final : public IStylePainter {
public:
    // Builds the tables and registers the style painter with the running
    // UiSystem. False when the markup system already runs.
    static bool init();
    // Releases the archives and destroys every style, image and font.
    static void shutdown();
    // Null before init and after shutdown.
    static MarkupSystem* instance();

    // The style archive (fonts, images, styles) and the layout archive, read
    // through activeFileSystem. False when the resource cannot be read.
    bool loadStyles(std::wstring_view resourceName) { return m_resources.load(resourceName); }
    bool loadLayouts(std::wstring_view resourceName) { return m_layouts.load(resourceName); }

    const SetterTable& setterTable() const { return m_setters; }
    const CreatorRegistry& creatorRegistry() const { return m_creators; }
    CreatorRegistry& creatorRegistry() { return m_creators; }
    const LayoutLoader& layoutLoader() const { return m_layouts; }
    ResourceRegistry& resourceRegistry() { return m_resources; }

    // The style of file `fileName`, parsed once; null when it cannot be had.
    Style* getStyle(std::wstring_view fileName);

    void paintStyle(std::wstring_view styleName, HDC hdc, const RECT& rect, Control& control) override;

private:
    MarkupSystem();
    ~MarkupSystem() override;

    SetterTable m_setters;
    CreatorRegistry m_creators;
    LayoutLoader m_layouts;
    ResourceRegistry m_resources;
};

// The style archive behind the images and fonts: each entry decoded once and
// shared, missing ones asked for again, the build's own archive complete.

#include "markup/loader/ResourceRegistry.h"

#include "tests/support/DebugOutputCapture.h"
#include "ui/DpiScale.h"
#include "tests/markup/DrawingFileSystem.h"
#include "tests/markup/ImagePng.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

// No terminating zero is added.
std::vector<uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The bold font names no size, yet the tests expect a font from it too.
const std::string kFonts = "<Fonts><Font name=\"Default\" size=\"12\"/><Font name=\"Default.Bold\" bold=\"true\"/></Fonts>";

// Each test gets an empty registry over an in-memory file system. The files are declared first, so
// they are installed before the registry is built and outlive it.
class DrawingRegistryTest : public testing::Test {
protected:
    // A second call replaces the archive under the same name, which is how a test loads again.
    bool loadArchive(const std::map<std::wstring, std::vector<uint8_t>>& entries)
    {
        m_files.put(L"style.lz", DrawingFileSystem::archive(entries));
        return m_registry.load(L"style.lz");
    }

    DrawingFileSystem m_files;
    ResourceRegistry m_registry;
};

TEST_F(DrawingRegistryTest, IsTheCurrentRegistryWhileItLives)
{
    EXPECT_EQ(ResourceRegistry::current(), &m_registry);
}

TEST_F(DrawingRegistryTest, AnImageIsDecodedOnceAndShared)
{
    ASSERT_TRUE(loadArchive({{L"a.png", ImagePng::encode(1, 1, {{1, 2, 3, 255}})}}));
    Image* first = m_registry.getImage(L"a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->bitmap(), nullptr);
    EXPECT_EQ(m_registry.getImage(L"a.png"), first);
    // Names are matched with their case.
    EXPECT_EQ(m_registry.getImage(L"A.png"), nullptr);
}

// While a window paints, the rendering for the nearest scale at or above its
// DPI stands in for a picture, drawn at the window's scale; without one the
// plain picture is drawn, scaled.
TEST_F(DrawingRegistryTest, PaintingPicksTheRenderingAtOrAboveTheWindowScale)
{
    // A plain one-colour picture; the tests below look at its size alone.
    const auto pixels = [](int width, int height) {
        return ImagePng::encode(width, height, std::vector<Rgba>(size_t(width * height), Rgba{1, 2, 3, 255}));
    };
    ASSERT_TRUE(loadArchive({{L"b.png", pixels(8, 4)},
                             {L"b@1.25x.png", pixels(10, 5)},
                             {L"b@2x.png", pixels(16, 8)},
                             {L"plain.png", pixels(8, 4)}}));
    // `scale` is the percentage of the rendering that should be picked, `drawn` the size it should
    // take at `dpi`.
    struct Case {
        int dpi;
        int scale;
        SIZE drawn;
    };
    // 144 DPI is 150%: no rendering has that scale, so the 2x one is picked and drawn at 8 * 144 /
    // 96 = 12 by 6. 288 DPI is 300%, above them all, so the largest stands in and is drawn at 24
    // by 12.
    for (const Case& c : {Case{96, 100, {8, 4}}, Case{120, 125, {10, 5}}, Case{144, 200, {12, 6}},
                          Case{192, 200, {16, 8}}, Case{288, 200, {24, 12}}}) {
        SCOPED_TRACE(c.dpi);
        // The window scale holds while this object lives, so the lookups must stay inside its
        // scope.
        const DpiScale::Drawing drawing(c.dpi);
        Image* image = m_registry.getImage(L"b.png");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->drawnSize().cx, c.drawn.cx);
        EXPECT_EQ(image->drawnSize().cy, c.drawn.cy);
        Image* plain = m_registry.getImage(L"plain.png");
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->scale(), 100);
        EXPECT_EQ(plain->drawnSize().cx, MulDiv(8, c.dpi, 96));
    }
}

// A name without an entry gives null and leaves no record. An entry that cannot be decoded gives
// an Image without a bitmap, and the same object comes back the next time.
TEST_F(DrawingRegistryTest, AMissingImageIsNotRememberedAndABrokenOneIs)
{
    ASSERT_TRUE(loadArchive({{L"broken.png", bytesOf("not a picture")}}));
    EXPECT_EQ(m_registry.getImage(L"missing.png"), nullptr);
    EXPECT_FALSE(m_registry.containsImage(L"missing.png"));
    Image* broken = m_registry.getImage(L"broken.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->bitmap(), nullptr);
    EXPECT_EQ(m_registry.getImage(L"broken.png"), broken);
}

TEST_F(DrawingRegistryTest, FontsComeFromTheArchivesFontsFile)
{
    ASSERT_TRUE(loadArchive({{L"font.xml", bytesOf(kFonts)}}));
    EXPECT_NE(m_registry.getFont(L"Default"), nullptr);
    EXPECT_NE(m_registry.getFont(L"Default.Bold"), nullptr);
    EXPECT_EQ(m_registry.getFont(L"Default.Big"), nullptr);
}

TEST_F(DrawingRegistryTest, AMalformedFontsFileGivesNoFontsAndSaysWhere)
{
    // Made before the load, so that it is there when the message is written.
    DebugOutputCapture output;
    ASSERT_TRUE(loadArchive({{L"font.xml", bytesOf("<Fonts>\n  <Font name=\"Default\" size=\"12\"\n</Fonts>")}}));
    EXPECT_EQ(m_registry.getFont(L"Default"), nullptr);
    EXPECT_NE(output.text().find(L"font.xml(3,1): "), std::wstring::npos) << output.text();
}

TEST_F(DrawingRegistryTest, LoadingAgainAndClearingDropEverything)
{
    ASSERT_TRUE(loadArchive({{L"a.png", ImagePng::encode(1, 1, {{1, 2, 3, 255}})}, {L"font.xml", bytesOf(kFonts)}}));
    ASSERT_NE(m_registry.getImage(L"a.png"), nullptr);
    HFONT font = m_registry.getFont(L"Default");
    // This archive has neither a.png nor font.xml, so either one found afterwards would be left
    // over from the first load.
    ASSERT_TRUE(loadArchive({{L"b.png", ImagePng::encode(1, 1, {{1, 2, 3, 255}})}}));
    EXPECT_FALSE(m_registry.containsImage(L"a.png"));
    EXPECT_EQ(m_registry.getImage(L"a.png"), nullptr);
    EXPECT_EQ(m_registry.getFont(L"Default"), nullptr);
    // GetObjectType gives 0 for a handle that is no longer a GDI object: the old font was deleted,
    // so callers must not keep an HFONT across a load.
    EXPECT_EQ(GetObjectType(font), 0u);
    ASSERT_NE(m_registry.getImage(L"b.png"), nullptr);
    m_registry.clear();
    EXPECT_EQ(m_registry.getImage(L"b.png"), nullptr);
    // No resource was put under this name, so the read gives null and the load fails.
    EXPECT_FALSE(m_registry.load(L"frame.lz"));
}

// Runs on the packed archive from PACKED_DIR instead of a made-up one, so it needs the resources
// built first. It collects the picture names from the XML entries and asks the registry for each.
TEST(DrawingRegistry, TheBuildsStyleArchiveLoadsWithEveryImageItsStylesName)
{
    auto archive = TestSupport::readFileBytes(PACKED_DIR L"/style.lz");
    ASSERT_TRUE(archive) << "style.lz is built with the resources";
    DrawingFileSystem files;
    files.put(L"style.lz", std::move(*archive));
    ResourceRegistry registry;
    ASSERT_TRUE(registry.load(L"style.lz"));
    ASSERT_TRUE(registry.archive().intact());

    for (const wchar_t* name : {L"Default", L"Default.Underline", L"Default.Small", L"Default.Big", L"Default.Bold",
                                L"Default.Big.Bold", L"Default.Header", L"Default.Header.Bold"})
        EXPECT_NE(registry.getFont(name), nullptr) << "font " << testing::PrintToString(std::wstring(name));
    // GetObjectW returns the face name the font was created with, not the face Windows chose for
    // it, so the font need not be installed here.
    LOGFONTW font{};
    GetObjectW(registry.getFont(L"Default"), sizeof(font), &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"新宋体");

    std::set<std::wstring> images;
    // Catches quoted values that end in .png, with the name alone in group 1: "a.png" in quotes
    // yields a.png. The set drops repeats.
    const std::regex imageName("\"([^\"]+\\.png)\"");
    for (const auto& [entry, record] : registry.archive().entries()) {
        if (!entry.ends_with(L".xml"))
            continue;
        size_t size = 0;
        MallocBuffer bytes = registry.extract(entry, &size);
        ASSERT_TRUE(bytes);
        // The length comes from `size`, not from a terminator in the bytes.
        const std::string text(reinterpret_cast<const char*>(bytes.get()), size);
        for (std::sregex_iterator match(text.begin(), text.end(), imageName), end; match != end; ++match)
            images.insert(TestSupport::utf8ToWide((*match)[1]));
    }
    // Without this check, a pattern that matched nothing would let the loop below pass without
    // testing a single image.
    EXPECT_FALSE(images.empty());
    for (const std::wstring& name : images) {
        SCOPED_TRACE(testing::Message() << "image " << testing::PrintToString(name));
        const Image* image = registry.getImage(name);
        // Null means the archive lacks the picture; a null bitmap means that it is there but could
        // not be decoded.
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image->bitmap(), nullptr);
        EXPECT_GT(image->width(), 0);
        EXPECT_GT(image->height(), 0);
    }
}

} // namespace

// The style cache behind every paint: parsed once, missing files asked for
// again, malformed files reported once, and Control::paint reaching it.

#include "markup/style/Style.h"
#include "tests/markup/StyleFixture.h"
#include "tests/markup/StyleSurface.h"

#include "tests/support/DebugOutputCapture.h"

namespace {

using StyleCacheTest = StyleFixture;

TEST_F(StyleCacheTest, ExistingStyleIsParsedOnceAndMissingOneIsNotRemembered)
{
    StyleCache& cache = markup().resourceRegistry().styleCache();
    Style* first = markup().getStyle(L"button.xml");
    ASSERT_NE(first, nullptr);
    // The same pointer shows that the second request was answered from the cache and not by
    // parsing again.
    EXPECT_EQ(markup().getStyle(L"button.xml"), first);
    EXPECT_EQ(markup().getStyle(L"Button.xml"), nullptr);
    // A failed lookup leaves no entry, so a file that turns up later can still be found. The name
    // differs from the cached one only in case.
    EXPECT_FALSE(cache.contains(L"Button.xml"));
    EXPECT_EQ(markup().getStyle(L"absent.xml"), nullptr);
    EXPECT_FALSE(cache.contains(L"absent.xml"));
}

TEST_F(StyleCacheTest, MalformedStyleGivesNoStyleAndOneDebuggerLine)
{
    DebugOutputCapture output;
    EXPECT_EQ(markup().getStyle(L"malformed.xml"), nullptr);
    // The second request must fail as quietly as the first did loudly; the search below starts
    // past the first mention and must find no other.
    EXPECT_EQ(markup().getStyle(L"malformed.xml"), nullptr);
    const std::wstring text = output.text();
    const size_t at = text.find(L"malformed.xml(5,3)");
    EXPECT_NE(at, std::wstring::npos) << testing::PrintToString(text);
    EXPECT_EQ(text.find(L"malformed.xml", at + 1), std::wstring::npos);
}

// The control carries only a style name, so the red fill shows that paint resolves the name
// through the markup system by itself.
TEST_F(StyleCacheTest, ControlPaintDrawsItsStyle)
{
    Control control;
    control.setTextAttr(AttrKey::intern(L"style"), L"plain.xml");
    StyleSurface surface(50, 40);
    const RECT rect{5, 5, 45, 35};
    control.paint(surface.dc(), rect, rect);
    EXPECT_TRUE(surface.filled(rect, 0xFF0000));
}

} // namespace

// Font heights from the fonts file's "size": the conversion saturates as the
// platform's 32-bit one does, and no size makes the negation overflow.
#include "markup/graphics/FontRecord.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

struct Case {
    const char* size;
    int32_t height;
};

class FontHeight : public testing::TestWithParam<Case> {};

TEST_P(FontHeight, IsTheNegatedSize)
{
    const std::string text = std::string("<Fonts><Font name=\"f\" size=\"") + GetParam().size + "\"/></Fonts>";
    const XmlDocument document(reinterpret_cast<const uint8_t*>(text.data()), text.size(), L"font.xml");
    const FontRecord record(document, *XmlDocument::firstElement(document.root()));
    ASSERT_TRUE(record.height());
    EXPECT_EQ(*record.height(), GetParam().height) << GetParam().size;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FontHeight,
    testing::Values(Case{"14", -14}, Case{" 12px", -12}, Case{"-9", 9}, Case{"large", 0},
                    Case{"2147483647", -INT32_MAX}, Case{"99999999999", -INT32_MAX},
                    Case{"-2147483647", INT32_MAX}, Case{"-2147483648", INT32_MAX},
                    Case{"-99999999999999999999999", INT32_MAX}));

} // namespace

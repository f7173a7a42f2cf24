// The nesting limit of the document reader: deep documents are refused before
// the parser's recursion can exhaust the stack, and only what the parser
// reads as elements counts towards the limit.
#include "markup/loader/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A count of zero or less gives an empty string.
std::string repeat(std::string_view text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Gives `depth` elements inside one another with `inner` in the deepest, so nested(2, "x") is
// <a><a>x</a></a>. Elements within `inner` therefore start at level depth + 1.
std::string nested(int depth, std::string_view inner = {})
{
    return repeat("<a>", depth) + std::string(inner) + repeat("</a>", depth);
}

// A refused document shows itself by having no root, so that is the whole test.
bool parses(const std::string& text)
{
    const XmlDocument document(reinterpret_cast<const uint8_t*>(text.data()), text.size(), L"test.xml");
    return document.root() != nullptr;
}

struct Case {
    const char* what;
    std::string text;
    bool parses;
};

class XmlNesting : public testing::TestWithParam<Case> {};

TEST_P(XmlNesting, ParsesOnlyWithinTheLimit)
{
    EXPECT_EQ(parses(GetParam().text), GetParam().parses) << GetParam().what;
}

// The numbers are chosen so that a miscount flips the result. Where hidden tags must not open, 250
// real levels plus 20 counted by mistake would be 270, past the limit of 256. Where hidden tags
// must not close, the real depth is 200 + 57 = 257, but 100 false closings would make it 157 and
// let the document through. For <a"> repeated, taking the quote as the start of a value would
// swallow the next tag's opening and count only about half of the 257.
INSTANTIATE_TEST_SUITE_P(Documents, XmlNesting,
    testing::Values(
        Case{"at the limit", nested(256), true},
        Case{"one past the limit", nested(257), false},
        Case{"far past it, the stack's worth", nested(200000), false},
        Case{"many siblings are no depth", "<r>" + repeat("<a x=\"1\"/>", 5000) + repeat("<b></b>", 5000) + "</r>", true},
        Case{"tags in comments open nothing", nested(250, repeat("<!-- <a> -->", 20)), true},
        Case{"tags in character data open nothing", nested(250, repeat("<![CDATA[<a>]]>", 20)), true},
        Case{"tags in quoted values open nothing", nested(250, repeat("<b v=\"<a>\" w='<a>'/>", 20)), true},
        Case{"a closing tag in a comment closes nothing", nested(200, repeat("<!-- </a> -->", 100) + nested(57)),
             false},
        Case{"a closing tag in a quoted value closes nothing",
             nested(200, repeat("<b v=\"</a>\"/>", 100) + nested(57)), false},
        Case{"a closing tag in character data closes nothing",
             nested(200, repeat("<![CDATA[</a>]]>", 100) + nested(57)), false},
        Case{"a closing tag in a document type closes nothing",
             "<!DOCTYPE r [ " + repeat("</a>", 100) + " ]>" + nested(257), false},
        Case{"a quote in an element name starts no value", repeat("<a\">", 257) + repeat("</a>", 257), false},
        Case{"an equals sign in an element name starts no value", repeat("<a=\"x>", 257) + repeat("</a>", 257), false},
        Case{"quotes in element names at the limit", repeat("<a\">", 256) + repeat("</a>", 256), true},
        Case{"a declaration is no element", "<?xml version=\"1.0\"?>" + nested(256), true}));

// The check must never refuse the product's own files.
TEST(ProductMarkup, ParsesWithinTheNestingLimit)
{
    int files = 0;
    // A failed expectation doesn't stop the loop, so one run names each file that is refused.
    for (const char* folder : {"frame", "style"})
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VIDORA_RESOURCES) / folder)) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(parses(text)) << entry.path();
            ++files;
        }
    // Guards against passing on empty folders, where the loop would check nothing.
    EXPECT_GT(files, 2);
}

} // namespace

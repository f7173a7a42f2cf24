// Random and mutated text from a fixed seed: the parser either fails with a
// parse error or gives a value whose compact text parses back to itself.

#include "settings/JObject.h"
#include "settings/JParseException.h"

#include <gtest/gtest.h>

#include <random>

using System::JObject;
using System::JParseException;

namespace {

const char* const seeds[] = {
    "{\"sequence\":[3,1],\"videos\":[{\"id\":1,\"path\":\"C:\\\\v.mp4\",\"total_second\":12.9}]}",
    "[{\"path\":\"a\"},{path:\"\xe4\xb8\xad\"}, -1.5e+3, .5, +3, 1.]",
    "{\"s\":\"\\ud83d\\ude00\\n\\t\\\"\\/\\u00e9\",\"b\":[true,false,null,{}]}",
    "[[[[[[[[[[{\"a\":[[[[1]]]]}]]]]]]]]]]",
};

// Bytes that steer the parser into its branches more often than noise does.
const char alphabet[] = "[]{}\",:\\/ \t\r\n0123456789.eE+-tfnrulsabu\xc3\xa9\xe4\xb8\xad\x80\xbf\xf0";

// Makes the test inputs. All choices draw on one generator with a fixed seed, so adding, removing
// or reordering a draw changes every input after it.
class Fuzzer {
public:
    std::string next()
    {
        // Of 16 equally likely draws, one gives raw bytes, two give alphabet bytes, one gives deep
        // nesting and the other twelve give an edited seed.
        switch (pick(16)) {
        case 0:
            return randomBytes();
        case 1:
        case 2:
            return randomTokens();
        case 3:
            return deepNesting();
        default:
            return mutated(seeds[pick(std::size(seeds))]);
        }
    }

private:
    // The distribution includes both bounds, hence n - 1; `n` must be at least 1, as 0 would wrap
    // to the largest size_t.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(m_random); }
    char anyByte() { return char(pick(256)); }
    // The subtraction leaves out the literal's terminating zero.
    char alphabetByte() { return alphabet[pick(sizeof alphabet - 1)]; }

    std::string randomBytes()
    {
        std::string text(pick(64), '\0');
        for (char& c : text)
            c = anyByte();
        return text;
    }

    std::string randomTokens()
    {
        std::string text(pick(64), '\0');
        for (char& c : text)
            c = alphabetByte();
        return text;
    }

    std::string deepNesting()
    {
        std::string text;
        // Depths run from 500 to 529 and so fall on both sides of the 512-level limit.
        const size_t depth = 500 + pick(30);
        for (size_t i = 0; i < depth; ++i)
            text += pick(2) ? "[" : "{k:";
        // Between none and all of the levels are closed, by brackets picked without regard to the
        // openings.
        for (size_t closing = pick(depth + 1); closing > 0; --closing)
            text += pick(2) ? "]" : "}";
        return text;
    }

    std::string mutated(std::string text)
    {
        // Makes one to three edits and stops early once the text is empty, because pick() cannot
        // choose from nothing.
        for (size_t edits = 1 + pick(3); edits > 0 && !text.empty(); --edits) {
            const size_t at = pick(text.size());
            switch (pick(5)) {
            case 0:
                text[at] = alphabetByte();
                break;
            case 1:
                text[at] = anyByte();
                break;
            case 2:
                text.insert(at, 1, alphabetByte());
                break;
            case 3:
                // erase() stops at the end of the text, so a count that reaches past it is fine.
                text.erase(at, 1 + pick(4));
                break;
            default:
                text.resize(at);
                break;
            }
        }
        return text;
    }

    std::mt19937 m_random{20240611};
};

TEST(JParserFuzzTest, RandomAndMutatedTextNeverBreaksTheParser)
{
    Fuzzer fuzzer;
    int parsed = 0;
    for (int i = 0; i < 40000; ++i) {
        const std::string input = fuzzer.next();
        std::string text;
        try {
            text = JObject::parse(input).serialize();
        } catch (const JParseException&) {
            // A parse error is an accepted outcome; an exception of another type would fail the
            // test.
            continue;
        }
        ++parsed;
        // Where char is signed, bytes above 0x7F are negative and fail the lower bound.
        for (const char c : text)
            ASSERT_TRUE(c >= 0x20 && c <= 0x7E) << "not printable ASCII for input " << testing::PrintToString(input);
        // The second round is compared with the first output and not with `input`, whose spacing,
        // fractions and key order the writer does not keep.
        ASSERT_EQ(JObject::parse(text).serialize(), text) << "input " << testing::PrintToString(input);
    }
    // Guards the generator: mutations must reach the paths that succeed too.
    EXPECT_GT(parsed, 1000);
}

} // namespace

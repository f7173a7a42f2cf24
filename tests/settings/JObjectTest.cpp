// The JSON value type: what text parses to, where bad text fails, what the
// compact writer produces, and the errors of misused values.

#include "tests/support/DebugOutputCapture.h"
#include "settings/JKeyNotFoundException.h"
#include "settings/JObject.h"
#include "settings/JParseException.h"
#include "settings/JTypeException.h"
#include "tests/support/TestSupport.h"
#include "runtime/UniqueHandle.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using System::JKeyNotFoundException;
using System::JObject;
using System::JParseException;
using System::JTypeException;

namespace {

// The offset at which `text` fails to parse, or nothing when it parses.
std::optional<uint32_t> parseFailure(std::string_view text)
{
    // Parse errors alone are turned into an offset here; an exception of another type leaves the
    // function and fails the calling test.
    try {
        JObject::parse(text);
    } catch (const JParseException& e) {
        return e.offset();
    }
    return std::nullopt;
}

struct RoundTrip {
    const char* text;
    const char* serialized;
};

TEST(JObjectTest, AcceptedTextSerializesCompactly)
{
    // Several rows fix a rule of the writer. Members come out in key order, so "Z" (0x5A) precedes
    // "z" (0x7A) and U+00E9, and a repeated key keeps its last value. Numbers are cut toward zero,
    // so -2.7 gives -2, and 1e10 and -1e10, both outside 32 bits, give -2147483648. Slashes, 0x7F
    // and non-ASCII characters are escaped. The overlong pair C1 81 decodes to (1 << 6) | 1 =
    // 0x41, the letter A.
    const RoundTrip cases[] = {
        {"[]", "[]"},
        {"{}", "{}"},
        {" \t\r\n[ 1 ,\n2 ]\r\n", "[1,2]"},
        {"[true,false,null,\"\"]", "[true,false,null,\"\"]"},
        {"{a:1}", "{\"a\":1}"},
        {"{key\t: true, \"b\":null}", "{\"b\":null,\"key\":true}"},
        {"{\"b\":1,\"a\":2,\"b\":3}", "{\"a\":2,\"b\":3}"},
        {"{\"\xc3\xa9\":1,\"z\":2,\"Z\":3}", "{\"Z\":3,\"z\":2,\"\\u00e9\":1}"},
        {"1.5", "1"},
        {"-2.7", "-2"},
        {".5", "0"},
        {"+3", "3"},
        {"1.", "1"},
        {"2.5E+1", "25"},
        {"1e-1", "0"},
        {"2147483647.9", "2147483647"},
        {"-2147483648.5", "-2147483648"},
        {"1e10", "-2147483648"},
        {"-1e10", "-2147483648"},
        {"\"\xe4\xb8\xad\"", "\"\\u4e2d\""},
        {"\"\\u4E2D\"", "\"\\u4e2d\""},
        {"\"\\ud83d\\ude00\"", "\"\\ud83d\\ude00\""},
        {"\"a\\nb\"", "\"a\\nb\""},
        {"\"\\\"\\/\\\\\\b\\f\\r\\t\"", "\"\\\"\\/\\\\\\b\\f\\r\\t\""},
        {"\"C:/x\"", "\"C:\\/x\""},
        {"\"\x01\x7f~\"", "\"\\u0001\\u007f~\""},
        {"\"\xc1\x81\"", "\"A\""},
    };
    for (const RoundTrip& c : cases) {
        std::string serialized;
        try {
            serialized = JObject::parse(c.text).serialize();
        } catch (const JParseException& e) {
            // A rejected row is reported and skipped, so the rows after it are still checked.
            ADD_FAILURE() << c.text << " failed at " << e.offset();
            continue;
        }
        EXPECT_EQ(serialized, c.serialized) << c.text;
    }
}

TEST(JObjectTest, ParsedValuesKeepTheirContent)
{
    // The parsed value keeps the fraction that serialize() drops: "1.5" reads back as 1.5 here but
    // is written as 1 in the table above.
    EXPECT_EQ(JObject::parse("1.5").numberOf(), 1.5);
    EXPECT_EQ(JObject::parse(".5").numberOf(), 0.5);
    EXPECT_EQ(JObject::parse("\"\xe4\xb8\xad\"").asString(), L"\x4e2d");
    // The expected string is built from two code units, because a universal character name in a
    // literal may not name half of a surrogate pair.
    EXPECT_EQ(JObject::parse("\"\\ud83d\\ude00\"").asString(), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
    EXPECT_EQ(JObject::parse("\"a\\nb\"").asString(), L"a\nb");
    EXPECT_EQ(JObject::parse("{a:1}").member(L"a").numberOf(), 1);
    EXPECT_TRUE(JObject::parse("true").asBoolean());
}

// A rejected text and the zero-based byte offset its error must carry; an offset equal to the
// text's length means that the input ended too early.
struct Failure {
    const char* text;
    uint32_t offset;
};

TEST(JObjectTest, BadTextFailsAtTheOffendingByte)
{
    const Failure cases[] = {
        {"", 0},
        {"   ", 3},
        {"\v1", 0},
        {"[1,]", 3},
        {"[1 2]", 3},
        {"[1,2", 4},
        {"{\"a\" 1}", 5},
        {"{\"a\":1,}", 8},
        {"{\"a\":1 \"b\":2}", 7},
        {"-", 1},
        {"1e", 2},
        {"e1", 0},
        {".", 1},
        {"1.2.3", 3},
        {"true false", 5},
        {"tru", 0},
        {"fals", 0},
        {"nul", 0},
        {"\"abc", 4},
        {"\"\\x\"", 2},
        {"\"\\u12G4\"", 5},
        {"\"\x80\"", 1},
        {"\"\xf0\x9f\x98\x80\"", 1},
        {"\"\xe4\xb8\"", 3},
        {"\"\xc3", 2},
    };
    for (const Failure& c : cases)
        EXPECT_EQ(parseFailure(c.text), c.offset) << '"' << c.text << '"';
}

TEST(JObjectTest, AZeroByteEndsTheText)
{
    // The explicit lengths carry the zero byte into the view; a view built from a plain literal
    // would stop before it.
    EXPECT_EQ(parseFailure(std::string_view("[1]\0junk", 8)), std::nullopt);
    // Inside a string the zero also counts as the end of the text, so the string is unterminated
    // at offset 2.
    EXPECT_EQ(parseFailure(std::string_view("\"a\0b\"", 5)), 2u);
}

TEST(JObjectTest, NestingDeeperThanTheLimitFails)
{
    // Builds `depth` openings around a single 1, followed by as many closings, so the depth is the
    // one thing that can make the text fail.
    const auto nested = [](const std::string& open, const std::string& close, int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    EXPECT_EQ(parseFailure(nested("[", "]", 512)), std::nullopt);
    EXPECT_EQ(parseFailure(nested("[", "]", 513)), 512u);
    EXPECT_EQ(parseFailure(nested("{a:", "}", 512)), std::nullopt);
    // Each opening "{a:" takes three bytes, so the 513th brace stands at 3 * 512 = 1536.
    EXPECT_EQ(parseFailure(nested("{a:", "}", 513)), 3u * 512);
    // A million brackets must be refused at the 513th as well, which shows that the depth is
    // checked on the way down and not after the whole text is read.
    EXPECT_EQ(parseFailure(std::string(1000000, '[')), 512u);
}

TEST(JObjectTest, MissingKeyIsReportedToTheDebuggerAndThrown)
{
    const JObject empty = JObject::parse("{}");
    // The capture starts after the parse, so it holds just what the lookup below writes.
    DebugOutputCapture debugOutput;
    try {
        empty.member(L"id");
        ADD_FAILURE() << "no exception";
    } catch (const JKeyNotFoundException& e) {
        EXPECT_EQ(e.key(), L"id");
    }
    EXPECT_EQ(debugOutput.text(), L"KeyNotFound:id\n");
}

TEST(JObjectTest, MisusedKindsThrowExpectedAndActualCodes)
{
    // A value, a call that its kind does not support, and the type code that the call must report
    // as expected.
    struct Misuse {
        JObject value;
        std::function<void(JObject&)> use;
        int32_t expected;
    };
    const Misuse cases[] = {
        {JObject::create(JObject::Array), [](JObject& v) { v.member(L"a"); }, JObject::Object},
        {JObject::number(1), [](JObject& v) { v.setMember(L"a", JObject()); }, JObject::Object},
        {JObject::create(JObject::Object), [](JObject& v) { v.append(JObject()); }, JObject::Array},
        {JObject(), [](JObject& v) { v.elements(); }, JObject::Array},
        {JObject::number(1), [](JObject& v) { v.asString(); }, JObject::String},
        {JObject::string(L"1"), [](JObject& v) { v.numberOf(); }, JObject::Number},
    };
    // Each case is copied because the array is const and `use` takes a reference to a non-const
    // value.
    for (Misuse c : cases) {
        try {
            c.use(c.value);
            ADD_FAILURE() << "no exception for expected type " << c.expected;
        } catch (const JTypeException& e) {
            EXPECT_EQ(e.expected(), c.expected);
            // The type is read after the failed call, so a call that changed the value's kind
            // before throwing would show up here.
            EXPECT_EQ(e.actual(), c.value.type());
        }
    }
}

TEST(JObjectTest, ValuesAreSharedNotCopied)
{
    const JObject list = JObject::parse("[null,null,[]]");
    // Both parsed nulls and a default-constructed value are one shared value, not merely equal
    // ones.
    EXPECT_TRUE(list.elements()[0].isSameValue(list.elements()[1]));
    EXPECT_TRUE(list.elements()[0].isSameValue(JObject()));

    // Copying the element gives a second handle to the same array, and setMember stores a third,
    // so the append below shows through both `list` and `holder`.
    JObject inner = list.elements()[2];
    JObject holder = JObject::create(JObject::Object);
    holder.setMember(L"x", inner);
    inner.append(JObject::number(7));
    EXPECT_EQ(list.serialize(), "[null,null,[7]]");
    EXPECT_EQ(holder.serialize(), "{\"x\":[7]}");

    // Replacing a member swaps the handle stored in `holder` and leaves the shared array alone, so
    // `list` still shows [7].
    holder.setMember(L"x", JObject::boolean(false));
    EXPECT_EQ(holder.serialize(), "{\"x\":false}");
    EXPECT_EQ(list.serialize(), "[null,null,[7]]");
}

TEST(JObjectTest, AppendingAnArraysOwnElementIsSafe)
{
    JObject list = JObject::create(JObject::Array);
    list.append(JObject::string(L"s"));
    // The argument comes from the array that is growing. A hundred rounds make it regrow several
    // times, which would expose an append that used the element after its storage had moved.
    for (int i = 0; i < 100; ++i)
        list.append(list.elements().back());
    ASSERT_EQ(list.elements().size(), 101u);
    EXPECT_EQ(list.elements().back().asString(), L"s");
}

// Gives each test a path in the temporary folder. The process id in the name keeps test processes
// that run side by side apart.
class JObjectFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"json_file_test_" + std::to_wstring(GetCurrentProcessId()) + L".json";
    }
    // A test that wrote no file is fine too: the deletion then fails and its result is ignored.
    void TearDown() override { DeleteFileW(m_path.c_str()); }

    void write(std::string_view text) { ASSERT_TRUE(TestSupport::writeFileBytes(m_path, text.data(), text.size())); }
    std::optional<uint32_t> parseFileFailure() const
    {
        try {
            JObject::parseFile(m_path);
        } catch (const JParseException& e) {
            return e.offset();
        }
        return std::nullopt;
    }

    std::wstring m_path;
};

TEST_F(JObjectFileTest, ParsesTheWholeFile)
{
    write("{\"list\": [1, \"\xe4\xb8\xad\"]}\r\n");
    EXPECT_EQ(JObject::parseFile(m_path).serialize(), "{\"list\":[1,\"\\u4e2d\"]}");
}

TEST_F(JObjectFileTest, BadTextInAFileFailsAtItsOffset)
{
    write("[1,");
    EXPECT_EQ(parseFileFailure(), 3u);
}

TEST_F(JObjectFileTest, AFileThatCannotBeReadFailsAtZero)
{
    // Nothing has been written yet, so the path names no file.
    EXPECT_EQ(parseFileFailure(), 0u) << "missing file";

    write("[1]");
    // The file is opened without sharing, so another open handle keeps it out.
    UniqueHandle other(CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    // Without this handle the next check would prove nothing. It stays open until the test body
    // ends, and so is closed before TearDown deletes the file.
    ASSERT_TRUE(other);
    EXPECT_EQ(parseFileFailure(), 0u) << "file in use";
}

} // namespace

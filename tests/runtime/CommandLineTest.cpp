// The setup programs' options as deployment tools pass them.

#include "runtime/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Case {
    const wchar_t* line;
    // name=value pairs, "name" alone for an option without "=".
    std::vector<std::wstring> options;
};

// An option without a value gives just its name, while one with an empty value keeps its "=":
// "/LOG=" becomes "LOG=" and "/D" becomes "D", so the table can tell the two apart.
std::vector<std::wstring> optionsOf(const CommandLine& line)
{
    std::vector<std::wstring> options;
    for (const CommandLine::Option& option : line.options())
        options.push_back(option.value ? option.name + L"=" + *option.value : option.name);
    return options;
}

TEST(CommandLine, ReadsOptionsAsNsisStyleInstallersDo)
{
    // The vectors compare in order, so each row also fixes the sequence of the options. Expected
    // names are upper case however they were typed, while values keep their case. In the /d= row
    // the quotes and the trailing blanks go, but the backslash before the closing quote stays, as
    // it does not escape the quote.
    const Case cases[] = {
        {L"", {}},
        {L"/S", {L"S"}},
        {L"  /s  ", {L"S"}},
        {L"/S /D=C:\\Program Files\\Vidora 测试", {L"S", L"D=C:\\Program Files\\Vidora 测试"}},
        {L"/S \"/D=C:\\Program Files\\Vidora\"", {L"S", L"D=C:\\Program Files\\Vidora"}},
        {L"/d=\"C:\\a b\\\"  ", {L"D=C:\\a b\\"}},
        // Everything after /D= is the folder.
        {L"/D=C:\\x /S", {L"D=C:\\x /S"}},
        {L"/LOG=\"C:\\my logs\\setup.log\" /S", {L"LOG=C:\\my logs\\setup.log", L"S"}},
        {L"\"/log=C:\\my logs\\setup.log\"", {L"LOG=C:\\my logs\\setup.log"}},
        {L"/log=C:\\x.log /LOG=", {L"LOG=C:\\x.log", L"LOG="}},
        {L"/? /Help", {L"?", L"HELP"}},
        // Words and single characters that are no options are left out.
        {L"install now - / /Quiet=1 /D", {L"QUIET=1", L"D"}},
        {L"/Dx=1 /DIR=C:\\x", {L"DX=1", L"DIR=C:\\x"}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the rows share one expectation.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        EXPECT_EQ(optionsOf(CommandLine::parse(c.line)), c.options);
    }
}

TEST(CommandLine, TheLastOfARepeatedOptionCountsAndTheQuestionsMatchAnyCase)
{
    // Parsing keeps both log options, as the table above shows, so it is value() that has to pick
    // the later one.
    const CommandLine line = CommandLine::parse(L"/log=first.log /Log=second.log /s /hElP");
    EXPECT_EQ(line.value(L"LOG"), std::optional<std::wstring>(L"second.log"));
    EXPECT_TRUE(line.silent());
    EXPECT_TRUE(line.helpWanted());
    EXPECT_FALSE(line.value(L"S")) << "/S has no value";
    EXPECT_FALSE(line.has(L"D"));

    // Names that merely begin with S or HELP do not count; the whole name has to match.
    const CommandLine plain = CommandLine::parse(L"/SILENT /HELPME");
    EXPECT_FALSE(plain.silent());
    EXPECT_FALSE(plain.helpWanted());
    EXPECT_TRUE(CommandLine::parse(L"/?").helpWanted());
}

} // namespace

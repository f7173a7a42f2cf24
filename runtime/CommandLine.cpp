/*
 * Turns the raw command line into an ordered list of options and answers lookups on it.
 * processArguments cuts off the program's name, then parse takes the remainder apart from left to
 * right until the text runs out or a target folder swallows the rest. Option names are stored in
 * upper case, so the exact comparison in find works however the user typed them.
 */
#include "runtime/CommandLine.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace {

bool isSpace(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

std::wstring upper(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
    return text;
}

std::wstring_view trimmed(std::wstring_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::wstring_view unquoted(std::wstring_view text)
{
    text = trimmed(text);
    // Quotes go only as a pair; the size check keeps a single quote character from counting as
    // both ends.
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"')
        return text.substr(1, text.size() - 2);
    return text;
}

// "/D=" (after an opening quote, if any) at the start of `rest`.
bool startsTargetFolder(std::wstring_view rest)
{
    if (!rest.empty() && rest.front() == L'"')
        rest.remove_prefix(1);
    return rest.size() >= 3 && rest[0] == L'/' && (rest[1] == L'D' || rest[1] == L'd') && rest[2] == L'=';
}

// The rest of the line as the folder: `"/D=C:\a b"`, `/D="C:\a b"` and
// `/D=C:\a b` all name C:\a b.
std::wstring targetFolder(std::wstring_view rest)
{
    // The first pass strips quotes around the whole option, the second those around the value once
    // the three characters of "/D=" are cut off.
    std::wstring_view option = unquoted(rest);
    return std::wstring(unquoted(option.substr(3)));
}

// One token: up to the next space outside quotes, the quotes dropped.
std::wstring nextToken(std::wstring_view& rest)
{
    std::wstring token;
    bool quoted = false;
    size_t i = 0;
    // A quote only toggles the state, so /NAME="a b" becomes /NAME=a b, and an unclosed quote runs
    // to the end of the line. The caller passes trimmed, non-empty text, so at least one character
    // is consumed and parse's loop ends.
    for (; i < rest.size() && (quoted || !isSpace(rest[i])); ++i) {
        if (rest[i] == L'"')
            quoted = !quoted;
        else
            token += rest[i];
    }
    rest.remove_prefix(i);
    return token;
}

CommandLine::Option optionOf(const std::wstring& token)
{
    // The first "=" splits: /A=b=c gives A the value b=c, /A= gives it an empty value, and /A
    // gives it none.
    const size_t equals = token.find(L'=');
    if (equals == std::wstring::npos)
        return {upper(token.substr(1)), std::nullopt};
    return {upper(token.substr(1, equals - 1)), token.substr(equals + 1)};
}

} // namespace

CommandLine CommandLine::parse(std::wstring_view arguments)
{
    CommandLine line;
    std::wstring_view rest = arguments;
    while (!(rest = trimmed(rest)).empty()) {
        // Tested before a token is taken, because nextToken would cut an unquoted folder at its
        // first space.
        if (startsTargetFolder(rest)) {
            line.m_options.push_back({L"D", targetFolder(rest)});
            break;
        }
        const std::wstring token = nextToken(rest);
        if (token.size() > 1 && token[0] == L'/')
            line.m_options.push_back(optionOf(token));
    }
    return line;
}

std::wstring_view CommandLine::processArguments()
{
    std::wstring_view line = GetCommandLineW();
    // The program's name: quoted, or up to the first space.
    size_t end = 0;
    if (!line.empty() && line[0] == L'"') {
        end = line.find(L'"', 1);
        // Without a closing quote the whole line counts as the name and no arguments remain.
        end = end == std::wstring_view::npos ? line.size() : end + 1;
    } else {
        while (end < line.size() && !isSpace(line[end]))
            ++end;
    }
    return line.substr(end);
}

const CommandLine::Option* CommandLine::find(std::wstring_view name) const
{
    // Searching from the back makes the last of several equal options win.
    const auto found = std::find_if(m_options.rbegin(), m_options.rend(),
                                    [&](const Option& option) { return option.name == name; });
    return found == m_options.rend() ? nullptr : &*found;
}

std::optional<std::wstring> CommandLine::value(std::wstring_view name) const
{
    const Option* option = find(name);
    return option ? option->value : std::nullopt;
}

std::wstring CommandLine::describe() const
{
    if (m_options.empty())
        return L"(none)";
    std::wstring text;
    for (const Option& option : m_options) {
        if (!text.empty())
            text += L' ';
        text += L'/' + option.name;
        if (option.value)
            text += L"=\"" + *option.value + L'"';
    }
    return text;
}

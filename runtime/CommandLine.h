#pragma once
// The options a setup program was started with, NSIS-style: "/NAME" or
// "/NAME=value", names in any case, a value quoted or not. "/D=" takes the
// rest of the line, spaces and all, so it comes last; quotes around the
// whole option or around its value are dropped. Text that is no option is
// ignored, and so are options that nobody asks for.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CommandLine {
public:
    struct Option {
        std::wstring name;  // upper case
        std::optional<std::wstring> value;
    };

    // `arguments` without the program's own name.
    static CommandLine parse(std::wstring_view arguments);
    // The process's command line after the program's name.
    static std::wstring_view processArguments();

    const std::vector<Option>& options() const { return m_options; }
    // The option with that (upper case) name; the last one when it is given twice.
    const Option* find(std::wstring_view name) const;
    bool has(std::wstring_view name) const { return find(name) != nullptr; }
    // Its value; nothing when the option is missing or has no "=".
    std::optional<std::wstring> value(std::wstring_view name) const;

    bool silent() const { return has(L"S"); }
    bool helpWanted() const { return has(L"?") || has(L"HELP"); }

    // The options as one line for the log.
    std::wstring describe() const;

private:
    std::vector<Option> m_options;
};

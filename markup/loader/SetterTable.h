#pragma once
// Attribute name (case-sensitive) -> the setter that parses and stores it,
// one entry per ATTRIBUTE line of Attributes.def. The same vocabulary serves
// layouts and style files. Filled once when the markup system starts.

#include "markup/loader/ISetter.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class Control;
class Object;

class SetterTable {
public:
    SetterTable();
    ~SetterTable();
    SetterTable(const SetterTable&) = delete;
    SetterTable& operator=(const SetterTable&) = delete;

    // Null for a name without a setter.
    const duiField::ISetter* find(std::wstring_view name) const;
    size_t size() const { return m_setters.size(); }

    // One attribute of a style: stored when the table knows the name, else
    // ignored.
    void setAttribute(Object& target, std::wstring_view name, std::wstring_view value) const;
    // One attribute of a control: as above, and "enabled", "visible" and
    // "transparent" set their flag bit for exactly "1" and clear it for
    // anything else.
    void setControlAttribute(Control& target, std::wstring_view name, std::wstring_view value) const;

private:
    template <typename Setter>
    void add(const wchar_t* name, AttrKey key);

    std::map<std::wstring, std::unique_ptr<duiField::ISetter>, std::less<>> m_setters;
};

#pragma once
// Element name -> control class and style type name -> style class, both
// case-sensitive. Filled once when the markup system starts. The concrete
// control classes sit above this layer: until registerControls puts them in,
// each element creates its nearest base (a Control or a Panel), so a layout
// loads into a tree of the right shape even without them.

#include "markup/loader/Creator.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class Control;
class Style;

class CreatorRegistry {
public:
    CreatorRegistry();
    ~CreatorRegistry();
    CreatorRegistry(const CreatorRegistry&) = delete;
    CreatorRegistry& operator=(const CreatorRegistry&) = delete;

    // Null for an element name without a creator.
    std::unique_ptr<Control> createControl(std::wstring_view elementName) const;
    // A plain Style for a type name without a creator.
    std::unique_ptr<Style> createStyle(std::wstring_view typeName) const;

    // Replaces the creator of `elementName` (or adds one).
    void registerControl(std::wstring_view elementName, std::unique_ptr<duiFactory::Creator<Control>> creator);
    // The same with the creator of class X.
    template <typename X>
    void registerControl(std::wstring_view elementName)
    {
        registerControl(elementName, std::make_unique<duiFactory::Creator_<Control, X>>());
    }

private:
    template <typename X>
    void addStyle(std::wstring_view typeName);

    std::map<std::wstring, std::unique_ptr<duiFactory::Creator<Control>>, std::less<>> m_controls;
    std::map<std::wstring, std::unique_ptr<duiFactory::Creator<Style>>, std::less<>> m_styles;
};

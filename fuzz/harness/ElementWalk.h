#pragma once
// What the layout and style readers do with an element's attributes, short of
// storing them: names and values converted, every value through every parser.

#include "markup/loader/AttributeValues.h"
#include "markup/loader/XmlDocument.h"

inline void parseAttributes(const XmlDocument& document, const XmlDocument::Node& element)
{
    for (auto* attribute = element.first_attribute(); attribute; attribute = attribute->next_attribute()) {
        document.nameOf(*attribute);
        const std::wstring_view value = document.valueOf(*attribute);
        AttributeValues::integer(value);
        AttributeValues::rect(value);
        AttributeValues::size(value);
        AttributeValues::colour(value);
    }
}

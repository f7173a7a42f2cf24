#pragma once
// What a style file says, read from its document: the root's first element
// is the configuration, whose first attribute's value is the type name, and
// that element's first element holds the properties. Element and attribute
// names are not examined.

#include "markup/loader/XmlDocument.h"

#include <string_view>

class StyleDefinition {
public:
    // The document must outlive the definition.
    explicit StyleDefinition(const XmlDocument& document);

    // False when the document has no root element.
    bool hasRoot() const { return m_hasRoot; }
    // Empty without a configuration element or attribute.
    std::wstring_view type() const { return m_type; }
    // Null without a property element.
    const XmlDocument::Node* properties() const { return m_properties; }

private:
    bool m_hasRoot = false;
    std::wstring_view m_type;
    const XmlDocument::Node* m_properties = nullptr;
};

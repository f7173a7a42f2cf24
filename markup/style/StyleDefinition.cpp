/*
 * Descends the document one level at a time and keeps the defaults of whatever is absent.
 */
#include "markup/style/StyleDefinition.h"

StyleDefinition::StyleDefinition(const XmlDocument& document)
{
    const XmlDocument::Node* root = document.root();
    m_hasRoot = root != nullptr;
    const XmlDocument::Node* config = root ? XmlDocument::firstElement(root) : nullptr;
    if (!config)
        return;
    // A configuration without attributes keeps an empty type but still gets its properties below.
    if (const auto* typeAttribute = config->first_attribute())
        m_type = document.valueOf(*typeAttribute);
    m_properties = XmlDocument::firstElement(config);
}

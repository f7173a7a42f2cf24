// Style files: the type name and the property element as the style cache
// reads them, the properties through every value parser.
#include "ElementWalk.h"
#include "StyleDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const XmlDocument document(data, size, L"style.xml");
    const StyleDefinition definition(document);
    if (const XmlDocument::Node* properties = definition.properties())
        parseAttributes(document, *properties);
    return 0;
}

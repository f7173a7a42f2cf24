// The XML entries of the style archive: a style file's type name and
// property element as the style cache reads them, the properties through
// every value parser; and the same text read as the fonts file.
#include "fuzz/harness/ElementWalk.h"
#include "markup/graphics/FontRecord.h"
#include "markup/style/StyleDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const XmlDocument document(data, size, L"style.xml");
    const StyleDefinition definition(document);
    if (const XmlDocument::Node* properties = definition.properties())
        parseAttributes(document, *properties);
    for (auto* node = XmlDocument::firstElement(document.root()); node; node = XmlDocument::nextElement(node))
        FontRecord(document, *node);
    return 0;
}

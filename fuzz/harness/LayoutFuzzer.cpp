// Layout files: the document and the element tree the loader walks, every
// element's name and attributes read as the loader reads them.
#include "ElementWalk.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const XmlDocument document(data, size, L"layout.xml");
    std::vector<const XmlDocument::Node*> pending;
    if (const XmlDocument::Node* root = document.root())
        pending.push_back(root);
    while (!pending.empty()) {
        const XmlDocument::Node* element = pending.back();
        pending.pop_back();
        document.nameOf(*element);
        parseAttributes(document, *element);
        for (const XmlDocument::Node* child = XmlDocument::firstElement(element); child;
             child = XmlDocument::nextElement(child))
            pending.push_back(child);
    }
    return 0;
}

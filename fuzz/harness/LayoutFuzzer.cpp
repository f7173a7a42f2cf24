// Layout files: the document and the element tree the loader walks, every
// element's name and attributes read as the loader reads them. A document
// that parses is never nested deeper than the reader allows.
#include "fuzz/harness/ElementWalk.h"

#include <cstdlib>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const XmlDocument document(data, size, L"layout.xml");
    std::vector<std::pair<const XmlDocument::Node*, int>> pending;
    if (const XmlDocument::Node* root = document.root())
        pending.emplace_back(root, 1);
    while (!pending.empty()) {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        if (depth > XmlDocument::maxNesting)
            std::abort();
        document.nameOf(*element);
        parseAttributes(document, *element);
        for (const XmlDocument::Node* child = XmlDocument::firstElement(element); child;
             child = XmlDocument::nextElement(child))
            pending.emplace_back(child, depth + 1);
    }
    return 0;
}

/*
 * Turns a layout's bytes into a tree of controls by walking the parsed document from the root
 * downwards. loadLayout extracts the entry and passes it to build, which parses it and starts a
 * TreeBuilder on the root. For each element the builder creates the control, applies its
 * attributes and then builds what lies below it. An element that gets no control is dropped with
 * everything under it, while its siblings are still built.
 */
#include "markup/loader/LayoutLoader.h"

#include "markup/loader/ContentHolder.h"
#include "markup/loader/CreatorRegistry.h"
#include "markup/loader/SetterTable.h"
#include "markup/loader/XmlDocument.h"

#include "ui/Control.h"
#include "ui/Panel.h"

namespace {

using Node = XmlDocument::Node;

// Holds references only, so it must not outlive the document or the two tables.
class TreeBuilder {
public:
    TreeBuilder(const XmlDocument& document, const SetterTable& setters, const CreatorRegistry& creators)
        : m_document(document), m_setters(setters), m_creators(creators)
    {
    }

    std::unique_ptr<Control> build(const Node& element) const
    {
        const std::wstring_view name = m_document.nameOf(element);
        std::unique_ptr<Control> control = m_creators.createControl(name);
        if (!control)
            return nullptr;
        // Attributes are set before any child is built or attached.
        applyAttributes(*control, element);
        if (name == L"TabItem")
            buildContent(*control, element);
        else
            buildChildren(*control, element);
        return control;
    }

private:
    void applyAttributes(Control& control, const Node& element) const
    {
        for (auto* attribute = element.first_attribute(); attribute; attribute = attribute->next_attribute())
            m_setters.setControlAttribute(control, m_document.nameOf(*attribute),
                                          m_document.valueOf(*attribute));
    }

    // A tab item's first element is its content, never a child; the rest is
    // not built.
    void buildContent(Control& item, const Node& element) const
    {
        // The registry may have made a control that is no ContentHolder for this name; the content
        // is then skipped.
        auto* holder = dynamic_cast<ContentHolder*>(&item);
        const Node* first = XmlDocument::firstElement(&element);
        if (!holder || !first)
            return;
        if (std::unique_ptr<Control> content = build(*first))
            holder->setContent(std::move(content));
    }

    // Only panels hold children; under any other control they are not built.
    void buildChildren(Control& control, const Node& element) const
    {
        auto* panel = dynamic_cast<Panel*>(&control);
        if (!panel)
            return;
        // Children are added in document order, and one that could not be built leaves no gap.
        for (const Node* child = XmlDocument::firstElement(&element); child; child = XmlDocument::nextElement(child))
            if (std::unique_ptr<Control> built = build(*child))
                panel->addChild(std::move(built));
    }

    const XmlDocument& m_document;
    const SetterTable& m_setters;
    const CreatorRegistry& m_creators;
};

} // namespace

LayoutLoader::~LayoutLoader() = default;

std::unique_ptr<Control> LayoutLoader::loadLayout(std::wstring_view fileName) const
{
    size_t size = 0;
    MallocBuffer bytes = m_archive.extract(fileName, &size);
    if (!bytes)
        return nullptr;
    return build(bytes.get(), size, fileName);
}

std::unique_ptr<Control> LayoutLoader::build(const uint8_t* bytes, size_t size, std::wstring_view fileName) const
{
    // The parsed document lives only for this call; the tree is finished before it is destroyed.
    const XmlDocument document(bytes, size, fileName);
    const Node* root = document.root();
    return root ? TreeBuilder(document, m_setters, m_creators).build(*root) : nullptr;
}

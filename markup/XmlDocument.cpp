#include "XmlDocument.h"

#include "XmlEnvironment.h"

XmlDocument::XmlDocument(const uint8_t* bytes, size_t size, std::wstring_view fileName)
    : m_text(reinterpret_cast<const char*>(bytes), size), m_document(std::make_unique<rapidxml::xml_document<char>>())
{
    try {
        // The parser writes into the text and needs its terminator.
        m_document->parse<rapidxml::parse_no_entity_translation>(m_text.data());
        m_parsed = true;
    } catch (const rapidxml::parse_error& error) {
        reportError(fileName, error);
    }
}

XmlDocument::~XmlDocument() = default;

std::wstring_view XmlDocument::keep(std::string_view utf8) const
{
    return m_converted.emplace_back(XmlEnvironment::toWide(utf8));
}

const XmlDocument::Node* XmlDocument::firstElement(const Node* parent)
{
    const Node* node = parent ? parent->first_node() : nullptr;
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

const XmlDocument::Node* XmlDocument::nextElement(const Node* sibling)
{
    const Node* node = sibling->next_sibling();
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}

void XmlDocument::reportError(std::wstring_view fileName, const rapidxml::parse_error& error) const
{
    const char* begin = m_text.c_str();
    const char* where = error.where<char>();
    if (!where || where < begin || where > begin + m_text.size())
        where = begin;
    int line = 1;
    int column = 1;
    for (const char* p = begin; p < where; ++p) {
        if (*p == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
            // Columns count characters, not the bytes that continue one.
            ++column;
        }
    }
    const std::string reason = error.what();
    std::wstring message(fileName);
    message += L'(' + std::to_wstring(line) + L',' + std::to_wstring(column) + L"): ";
    message.append(reason.begin(), reason.end());
    message += L'\n';
    XmlEnvironment::debugOutput(message.c_str());
}

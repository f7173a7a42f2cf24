#include "XmlDocument.h"

#include "XmlEnvironment.h"

namespace {

// The parser descends once for every element still open, so a document
// nested deeper than this could exhaust the stack before it is rejected.
constexpr int kMaxNesting = 256;

// Past the next `terminator`, or the end of the text.
size_t after(std::string_view text, size_t from, std::string_view terminator)
{
    const size_t found = text.find(terminator, from);
    return found == std::string_view::npos ? text.size() : found + terminator.size();
}

// Past the '>' that ends a document type declaration, skipping its bracketed
// internal subset as the parser does.
size_t afterDoctype(std::string_view text, size_t from)
{
    int brackets = 0;
    for (; from < text.size(); ++from) {
        const char c = text[from];
        if (c == '[')
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        else if (c == '>' && brackets == 0)
            return from + 1;
    }
    return text.size();
}

// Past the '>' of a start tag, skipping quoted attribute values.
size_t afterStartTag(std::string_view text, size_t from, bool& selfClosing)
{
    char quote = 0;
    for (; from < text.size(); ++from) {
        const char c = text[from];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            selfClosing = text[from - 1] == '/';
            return from + 1;
        }
    }
    return text.size();
}

bool startsDoctype(std::string_view tag)
{
    return tag.starts_with("!DOCTYPE") && tag.size() > 8
        && (tag[8] == ' ' || tag[8] == '\t' || tag[8] == '\n' || tag[8] == '\r');
}

// Where the element nesting first goes deeper than kMaxNesting, read the way
// the parser reads the markup (comments, character data, declarations and
// quoted values do not open elements); npos when it never does.
size_t tooDeepAt(std::string_view text)
{
    int depth = 0;
    for (size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos)) {
        const size_t tagStart = pos++;
        const std::string_view tag = text.substr(pos);
        if (tag.starts_with("!--")) {
            pos = after(text, pos + 3, "-->");
        } else if (tag.starts_with("![CDATA[")) {
            pos = after(text, pos + 8, "]]>");
        } else if (startsDoctype(tag)) {
            pos = afterDoctype(text, pos);
        } else if (tag.starts_with('!')) {
            pos = after(text, pos, ">");
        } else if (tag.starts_with('?')) {
            pos = after(text, pos, "?>");
        } else if (tag.starts_with('/')) {
            depth -= depth > 0;
            pos = after(text, pos, ">");
        } else {
            bool selfClosing = false;
            pos = afterStartTag(text, pos, selfClosing);
            if (!selfClosing && ++depth > kMaxNesting)
                return tagStart;
        }
    }
    return std::string_view::npos;
}

} // namespace

XmlDocument::XmlDocument(const uint8_t* bytes, size_t size, std::wstring_view fileName)
    : m_text(reinterpret_cast<const char*>(bytes), size), m_document(std::make_unique<rapidxml::xml_document<char>>())
{
    // The parser stops at the first zero byte.
    const size_t tooDeep = tooDeepAt(m_text.c_str());
    if (tooDeep != std::string_view::npos) {
        reportError(fileName, "elements nested too deeply", m_text.c_str() + tooDeep);
        return;
    }
    try {
        // The parser writes into the text and needs its terminator.
        m_document->parse<rapidxml::parse_no_entity_translation>(m_text.data());
        m_parsed = true;
    } catch (const rapidxml::parse_error& error) {
        reportError(fileName, error.what(), error.where<char>());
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

void XmlDocument::reportError(std::wstring_view fileName, std::string_view reason, const char* where) const
{
    const char* begin = m_text.c_str();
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
    std::wstring message(fileName);
    message += L'(' + std::to_wstring(line) + L',' + std::to_wstring(column) + L"): ";
    message.append(reason.begin(), reason.end());
    message += L'\n';
    XmlEnvironment::debugOutput(message.c_str());
}

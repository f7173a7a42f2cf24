#include "markup/loader/XmlDocument.h"

#include "markup/loader/XmlEnvironment.h"

namespace {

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

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The parser's character classes: names end at blanks, '/', '>' and '?';
// attribute names also at '!', '<' and '='.
bool isNameChar(char c)
{
    return c != '\0' && !isWhitespace(c) && c != '/' && c != '>' && c != '?';
}

bool isAttributeNameChar(char c)
{
    return isNameChar(c) && c != '!' && c != '<' && c != '=';
}

enum class Tag { Opens, SelfCloses, Closes, Malformed };

// Reads a start tag (or, after "</", an end tag) from just past its '<' as
// the parser does, and moves `pos` past it. The parser gives up at a
// malformed one, so nothing after it is nested.
Tag readTag(std::string_view text, size_t& pos)
{
    const auto at = [&](size_t i) { return i < text.size() ? text[i] : '\0'; };
    const auto skip = [&](bool (*belongs)(char)) {
        while (belongs(at(pos)))
            ++pos;
    };
    const bool closing = at(pos) == '/';
    pos += closing;
    const size_t name = pos;
    skip(isNameChar);
    if (pos == name && !closing)
        return Tag::Malformed;
    skip(isWhitespace);
    while (!closing && isAttributeNameChar(at(pos))) {
        skip(isAttributeNameChar);
        skip(isWhitespace);
        if (at(pos) != '=')
            return Tag::Malformed;
        ++pos;
        skip(isWhitespace);
        const char quote = at(pos);
        const size_t end = quote == '"' || quote == '\'' ? text.find(quote, pos + 1) : std::string_view::npos;
        if (end == std::string_view::npos)
            return Tag::Malformed;
        pos = end + 1;
        skip(isWhitespace);
    }
    if (at(pos) == '>') {
        ++pos;
        return closing ? Tag::Closes : Tag::Opens;
    }
    if (!closing && at(pos) == '/' && at(pos + 1) == '>') {
        pos += 2;
        return Tag::SelfCloses;
    }
    return Tag::Malformed;
}

bool startsDoctype(std::string_view tag)
{
    return tag.starts_with("!DOCTYPE") && tag.size() > 8 && isWhitespace(tag[8]);
}

// Where the element nesting first goes deeper than the reader allows, read
// the way the parser reads the markup (comments, character data,
// declarations and quoted values open no elements); npos when it never does.
size_t tooDeepAt(std::string_view text)
{
    int depth = 0;
    for (size_t pos = text.find('<'); pos != std::string_view::npos; pos = text.find('<', pos)) {
        const size_t tagStart = pos++;
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with("!--")) {
            pos = after(text, pos + 3, "-->");
        } else if (rest.starts_with("![CDATA[")) {
            pos = after(text, pos + 8, "]]>");
        } else if (startsDoctype(rest)) {
            pos = afterDoctype(text, pos);
        } else if (rest.starts_with('!')) {
            pos = after(text, pos, ">");
        } else if (rest.starts_with('?')) {
            pos = after(text, pos, "?>");
        } else {
            const Tag tag = readTag(text, pos);
            if (tag == Tag::Malformed || (tag == Tag::Closes && depth == 0))
                return std::string_view::npos;
            if (tag == Tag::Closes)
                --depth;
            else if (tag == Tag::Opens && ++depth > XmlDocument::maxNesting)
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

#pragma once
// A layout or style file parsed as a document, entity references left as
// written. The parser reads the UTF-8 bytes themselves: its character tables
// look at the low byte of a code unit only, so a UTF-16 text would break on
// every character whose low byte is a quote, bracket or zero (U+5F00 in
// "开始安装"). Names and values are handed out as UTF-16.
//
// The document owns its text: nodes point into it and live as long as the
// document. A malformed file, or one whose elements nest deeper than the
// parser's recursion can safely go, gives a document without a root and one
// debugger-output line naming the file, line and column; the parser's
// exception never leaves this class.

#include <rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

class XmlDocument {
public:
    // The parser descends once for every element still open, so a document
    // nested deeper could exhaust the stack before it is rejected.
    static constexpr int maxNesting = 256;

    using Node = rapidxml::xml_node<char>;
    using Attribute = rapidxml::xml_attribute<char>;

    // `bytes` is UTF-8 without a terminator (an archive entry).
    XmlDocument(const uint8_t* bytes, size_t size, std::wstring_view fileName);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The document's first element; null when the file did not parse or has
    // none.
    const Node* root() const { return m_parsed ? firstElement(m_document.get()) : nullptr; }

    // Element nodes only: the parser also returns data nodes.
    static const Node* firstElement(const Node* parent);
    static const Node* nextElement(const Node* sibling);

    // UTF-16 copies kept by the document: valid while it lives.
    std::wstring_view nameOf(const Node& node) const { return keep({node.name(), node.name_size()}); }
    std::wstring_view nameOf(const Attribute& attribute) const { return keep({attribute.name(), attribute.name_size()}); }
    std::wstring_view valueOf(const Attribute& attribute) const
    {
        return keep({attribute.value(), attribute.value_size()});
    }

private:
    std::wstring_view keep(std::string_view utf8) const;
    void reportError(std::wstring_view fileName, std::string_view reason, const char* where) const;

    std::string m_text;
    mutable std::deque<std::wstring> m_converted;
    std::unique_ptr<rapidxml::xml_document<char>> m_document;
    bool m_parsed = false;
};

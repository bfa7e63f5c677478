// Reading and writing XML text: the escapers, the writer, and a parser for the subset of XML that the
// writer produces plus comments and either quote character (no DOCTYPE, CDATA, processing instructions
// other than the declaration, decimal character references or mixed content). Text is handled as
// bytes; a written document read and written again comes out byte for byte the same. The parser throws
// XmlParsingError with the 0-based row and column of the first error, and returns no partial document.
//
//   xmlEscapeText("a&b\n\"")     => a&amp;b&#x0A;"
//   xmlEscapeAttribute("a\"b")   => a&quot;b
//   xmlEscapeName("a b")         => a&#x20;b
//   xmlUnescape("&#x0D;\r\n&#9;") => CR LF "&#9;"   (literal line breaks become LF; references stay exact)
#pragma once

#include "kiv/xml_doc.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kiv
{
struct XmlParsingError
{
    uint64_t row = 0;
    uint64_t col = 0;
};

// Deeper element nesting than this is a parse error, so hostile input cannot exhaust the stack.
inline constexpr size_t xmlMaxDepth = 256;

std::string xmlEscapeName(std::string_view name);
std::string xmlEscapeAttribute(std::string_view value);
std::string xmlEscapeText(std::string_view value);
std::string xmlUnescape(std::string_view text);

// The declaration, then the root at depth 0; every line, the last included, ends with lineBreak.
std::string serializeXml(const XmlDoc& doc, std::string_view lineBreak, std::string_view indent);

XmlDoc parseXml(std::string_view text);

// The tokenizer beneath the parser, for the fuzz target and the tests.
struct XmlToken
{
    enum class Kind
    {
        end,
        declarationStart, // <?xml
        declarationEnd,   // ?>
        endTagStart,      // </
        emptyElementEnd,  // />
        tagStart,         // <
        tagEnd,           // >
        equals,
        quote,            // " or '
        name,
    };
    Kind kind = Kind::end;
    std::string name; // unescaped, for Kind::name
};

class XmlScanner
{
public:
    explicit XmlScanner(std::string_view text);

    XmlToken nextToken();
    // Raw text from the current position up to the next quote, '<' or '>'; unescaped.
    std::string extractAttributeValue();
    // Raw text from the current position up to the next '<' or '>'; unescaped.
    std::string extractElementValue();

    [[noreturn]] void throwError() const;

private:
    std::string_view text_;
    size_t pos_ = 0;
};

class XmlParser
{
public:
    explicit XmlParser(std::string_view text) : scanner_(text) {}
    XmlDoc parse();

private:
    void parseDeclaration(XmlDoc& doc);
    void parseElements(XmlElement& parent, size_t depth);
    void parseAttributes(XmlElement& element);
    std::string parseQuotedValue();
    void nextToken() { token_ = scanner_.nextToken(); }
    void expectToken(XmlToken::Kind kind) const;

    XmlScanner scanner_;
    XmlToken token_;
};
}

/*
 * Writes an XmlDoc as text and builds one from text. Writing walks the elements recursively and
 * escapes names, attribute values and text by separate rules, each matched to what ends that piece
 * on reading. Reading has two layers: a scanner that owns the position and a recursive-descent
 * parser that holds the current token. The parser also takes raw values straight from the scanner,
 * which works only while the current token is the quote or '>' right before the value.
 */
#include "kiv/xml.h"

#include "kiv/file_path.h"
#include "kiv/string_tools.h"
#include "kiv/text_position.h"

using kiv::XmlElement;
using kiv::XmlToken;

namespace
{
// The range from tab to CR also takes in vertical tab and form feed. Escaping and scanning of
// names share this test, so white space in a written name cannot end it early.
bool isXmlWhiteSpace(char c) { return c == ' ' || ('\t' <= c && c <= '\r'); }

void appendCharReference(std::string& out, unsigned char c)
{
    out += "&#x";
    kiv::appendHexByte(out, c);
    out += ';';
}

// The five entities shared by names and attribute values; false for any other byte.
bool appendEntity(std::string& out, char c)
{
    switch (c)
    {
        case '"': out += "&quot;"; return true;
        case '&': out += "&amp;"; return true;
        case '\'': out += "&apos;"; return true;
        case '<': out += "&lt;"; return true;
        case '>': out += "&gt;"; return true;
        default: return false;
    }
}

// A value goes directly between its tags, since a line break or indent added there would be read
// back as part of it; only elements with children are spread over lines.
void writeElement(std::string& out, const XmlElement& element, std::string_view lineBreak, std::string_view indent,
                  size_t depth)
{
    for (size_t i = 0; i < depth; ++i)
        out += indent;
    const std::string name = kiv::xmlEscapeName(element.getName());
    out += '<';
    out += name;
    for (const auto& [attrName, attrValue] : element.attributes())
    {
        out += ' ';
        out += kiv::xmlEscapeName(attrName);
        out += "=\"";
        out += kiv::xmlEscapeAttribute(attrValue);
        out += '"';
    }

    if (element.childCount() == 0)
    {
        if (element.getValue().empty())
            out += "/>";
        else
        {
            out += '>';
            out += kiv::xmlEscapeText(element.getValue());
            out += "</";
            out += name;
            out += '>';
        }
        out += lineBreak;
        return;
    }

    out += '>';
    out += lineBreak;
    for (const XmlElement& child : element.children())
        writeElement(out, child, lineBreak, indent, depth + 1);
    for (size_t i = 0; i < depth; ++i)
        out += indent;
    out += "</";
    out += name;
    out += '>';
    out += lineBreak;
}
}

// White space, '/', '=', quotes and angle brackets would end a name in the scanner, and '&' could
// start a reference, so all are replaced: "a=b" becomes "a&#x3D;b".
std::string kiv::xmlEscapeName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (const char c : name)
        if (isXmlWhiteSpace(c) || c == '/' || c == '=')
            appendCharReference(out, static_cast<unsigned char>(c));
        else if (!appendEntity(out, c))
            out += c;
    return out;
}

// A literal CR would come back as LF, so control bytes become references. The cast keeps UTF-8
// bytes from 0x80 up out of that test where char is signed and they are negative.
std::string kiv::xmlEscapeAttribute(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 32)
            appendCharReference(out, static_cast<unsigned char>(c));
        else if (!appendEntity(out, c))
            out += c;
    return out;
}

std::string kiv::xmlEscapeText(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value)
        switch (c)
        {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default:
                if (static_cast<unsigned char>(c) < 32)
                    appendCharReference(out, static_cast<unsigned char>(c));
                else
                    out += c;
        }
    return out;
}

// One pass from left to right: a literal CR LF or lone CR becomes LF as it is met, and a decoded
// reference is never looked at again, so a written "&#x0D;" comes back as CR and "&amp;lt;" as "&lt;".
std::string kiv::xmlUnescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r')
        {
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += '\n';
            continue;
        }
        if (c == '&')
        {
            const std::string_view rest = text.substr(i);
            const struct { std::string_view entity; char c; } entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&quot;", '"'},
            };
            bool decoded = false;
            for (const auto& e : entities)
                if (rest.starts_with(e.entity))
                {
                    out += e.c;
                    // The loop's own ++i steps over the last character: for "&lt;" at 0, i becomes
                    // 3 here and 4 in the next round.
                    i += e.entity.size() - 1;
                    decoded = true;
                    break;
                }
            if (decoded)
                continue;
            // The size is checked before rest[3] to rest[5] are read. Only two hex digits after a
            // small x count; in "&#9;" the '&' is kept as it stands.
            if (rest.size() >= 6 && rest.starts_with("&#x") && isHexDigit(rest[3]) && isHexDigit(rest[4]) &&
                rest[5] == ';')
            {
                out += static_cast<char>(unhexify(rest[3], rest[4]));
                i += 5;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string kiv::serializeXml(const XmlDoc& doc, std::string_view lineBreak, std::string_view indent)
{
    std::string out = "<?xml";
    const std::pair<const char*, const std::string*> fields[] = {
        {"version", &doc.getVersion()}, {"encoding", &doc.getEncoding()}, {"standalone", &doc.getStandalone()}};
    for (const auto& [fieldName, fieldValue] : fields)
        if (!fieldValue->empty())
        {
            out += ' ';
            out += fieldName;
            out += "=\"";
            out += xmlEscapeAttribute(*fieldValue);
            out += '"';
        }
    out += "?>";
    out += lineBreak;
    writeElement(out, doc.root(), lineBreak, indent, 0);
    return out;
}

kiv::XmlScanner::XmlScanner(std::string_view text) : text_(text)
{
    // The UTF-8 byte order mark is stepped over, not cut off, so pos_ still counts from the start
    // of the text.
    if (text_.starts_with("\xEF\xBB\xBF"))
        pos_ = 3;
}

// pos_ already stands behind the last token returned, so an error the parser finds in a token is
// reported at its end, while one thrown by nextToken points at the character itself.
void kiv::XmlScanner::throwError() const
{
    const TextPosition where = getTextPosition(text_, pos_);
    throw XmlParsingError{where.row, where.col};
}

XmlToken kiv::XmlScanner::nextToken()
{
    for (;;)
    {
        while (pos_ < text_.size() && isXmlWhiteSpace(text_[pos_]))
            ++pos_;
        if (pos_ == text_.size())
            return {XmlToken::Kind::end, {}};

        // The search starts behind the opening, so in "<!-->" the two dashes do not serve for both
        // ends.
        if (text_.substr(pos_).starts_with("<!--"))
            if (const size_t close = text_.find("-->", pos_ + 4); close != std::string_view::npos)
            {
                pos_ = close + 3;
                continue;
            }
        break;
    }

    // The first match wins, so "<?xml" and "</" must stand before "<", which is a prefix of both.
    static constexpr struct { std::string_view text; XmlToken::Kind kind; } fixedTokens[] = {
        {"<?xml", XmlToken::Kind::declarationStart}, {"?>", XmlToken::Kind::declarationEnd},
        {"</", XmlToken::Kind::endTagStart},         {"/>", XmlToken::Kind::emptyElementEnd},
        {"<", XmlToken::Kind::tagStart},             {">", XmlToken::Kind::tagEnd},
        {"=", XmlToken::Kind::equals},               {"\"", XmlToken::Kind::quote},
        {"'", XmlToken::Kind::quote},
    };
    const std::string_view rest = text_.substr(pos_);
    for (const auto& token : fixedTokens)
        if (rest.starts_with(token.text))
        {
            pos_ += token.text.size();
            return {token.kind, {}};
        }

    size_t length = 0;
    while (length < rest.size())
    {
        const char c = rest[length];
        if (isXmlWhiteSpace(c) || c == '"' || c == '\'' || c == '/' || c == '<' || c == '=' || c == '>')
            break;
        ++length;
    }
    if (length == 0) // a '/' that starts no token
        throwError();
    pos_ += length;
    // Decoded only after the cut, so a reference to a space or '=' belongs to the name and does
    // not end it.
    return {XmlToken::Kind::name, xmlUnescape(rest.substr(0, length))};
}

std::string kiv::XmlScanner::extractAttributeValue()
{
    // Without a delimiter the value runs to the end of the text; a delimiter is left for the
    // following nextToken call.
    const size_t end = std::min(text_.find_first_of("\"'<>", pos_), text_.size());
    const std::string_view raw = text_.substr(pos_, end - pos_);
    pos_ = end;
    return xmlUnescape(raw);
}

std::string kiv::XmlScanner::extractElementValue()
{
    const size_t end = std::min(text_.find_first_of("<>", pos_), text_.size());
    const std::string_view raw = text_.substr(pos_, end - pos_);
    pos_ = end;
    return xmlUnescape(raw);
}

void kiv::XmlParser::expectToken(XmlToken::Kind kind) const
{
    if (token_.kind != kind)
        scanner_.throwError();
}

// Starts with the name as current token and ends on the token behind the closing quote. token_ is
// overwritten on the way, so callers move the name out first.
std::string kiv::XmlParser::parseQuotedValue()
{
    nextToken();
    expectToken(XmlToken::Kind::equals);
    nextToken();
    expectToken(XmlToken::Kind::quote);
    std::string value = scanner_.extractAttributeValue();
    nextToken();
    expectToken(XmlToken::Kind::quote); // the closing quote may differ from the opening one
    nextToken();
    return value;
}

// A missing declaration is no error and leaves the document's defaults; fields of other names are
// read and dropped.
void kiv::XmlParser::parseDeclaration(XmlDoc& doc)
{
    if (token_.kind != XmlToken::Kind::declarationStart)
        return;
    nextToken();
    while (token_.kind == XmlToken::Kind::name)
    {
        const std::string name = std::move(token_.name);
        std::string value = parseQuotedValue();
        if (name == "version")
            doc.setVersion(std::move(value));
        else if (name == "encoding")
            doc.setEncoding(std::move(value));
        else if (name == "standalone")
            doc.setStandalone(std::move(value));
    }
    expectToken(XmlToken::Kind::declarationEnd);
    nextToken();
}

void kiv::XmlParser::parseAttributes(XmlElement& element)
{
    while (token_.kind == XmlToken::Kind::name)
    {
        const std::string name = std::move(token_.name);
        // A repeated name is no error: the last value wins, at the place of the first.
        element.setAttributeText(name, parseQuotedValue());
    }
}

// Reads siblings until a token other than '<' appears, which the caller checks. Depth counts from
// 0, so with a limit of 256 the elements at depths 0 to 255 pass and one at 256 is an error.
void kiv::XmlParser::parseElements(XmlElement& parent, size_t depth)
{
    while (token_.kind == XmlToken::Kind::tagStart)
    {
        if (depth >= xmlMaxDepth)
            scanner_.throwError();
        nextToken();
        expectToken(XmlToken::Kind::name);
        XmlElement& child = parent.addChild(std::move(token_.name));
        nextToken();
        parseAttributes(child);

        if (token_.kind == XmlToken::Kind::emptyElementEnd)
        {
            nextToken();
            continue;
        }
        expectToken(XmlToken::Kind::tagEnd);
        // Must come before nextToken, which would skip leading white space that belongs to the
        // value.
        std::string text = scanner_.extractElementValue();
        nextToken();
        if (token_.kind == XmlToken::Kind::tagStart)
        {
            // Only white space may stand before a child element: text there (mixed content) would be lost.
            if (std::any_of(text.begin(), text.end(), [](char c) { return !isXmlWhiteSpace(c); }))
                scanner_.throwError();
            parseElements(child, depth + 1);
        }
        else
            child.setValue(std::move(text));

        // Text after a child, as in "<a><b/>x</a>", arrives here as a name token and fails.
        expectToken(XmlToken::Kind::endTagStart);
        nextToken();
        expectToken(XmlToken::Kind::name);
        if (token_.name != child.getName())
            scanner_.throwError();
        nextToken();
        expectToken(XmlToken::Kind::tagEnd);
        nextToken();
    }
}

kiv::XmlDoc kiv::XmlParser::parse()
{
    XmlDoc doc;
    nextToken();
    parseDeclaration(doc);

    // A nameless holder lets the top level be read by the same code as children. The swap leaves
    // parent links alone, so the root's stays null. Text without any element gives the default
    // root.
    XmlElement topLevel("", nullptr);
    parseElements(topLevel, 0);
    if (topLevel.childCount() > 0)
        doc.root().swap(*topLevel.children().begin()); // further top-level elements are dropped

    expectToken(XmlToken::Kind::end);
    return doc;
}

kiv::XmlDoc kiv::parseXml(std::string_view text) { return XmlParser(text).parse(); }

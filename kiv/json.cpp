/*
 * Turns JSON text into a tree of values and back. The scanner cuts its own copy of the text into
 * tokens, the parser looks one token ahead and builds the tree by recursive descent, and the
 * writer walks the tree recursively to print it. Strings are unescaped while scanning and escaped
 * again while writing, so the tree holds decoded text. An object keeps its members in a list with
 * a hash index beside it, and the two must change together. A syntax error leaves as an exception,
 * so no partial tree is returned.
 */
#include "kiv/json.h"

#include "kiv/file_path.h"
#include "kiv/string_tools.h"
#include "kiv/text_position.h"
#include "kiv/utf.h"

#include <algorithm>

using kiv::JsonMembers;
using kiv::JsonToken;
using kiv::JsonValue;

namespace
{
// Only the character set is checked, not the order, so "-" or "1e+" is also taken as a number.
bool isNumberChar(char c)
{
    return ('0' <= c && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

void appendIndent(std::string& out, std::string_view indent, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out += indent;
}

// Appends value at nesting level depth. The caller has already placed the cursor, so a value never
// indents its own first character; children go one level deeper and the closing bracket returns to
// depth.
void writeValue(std::string& out, const JsonValue& value, std::string_view lb, std::string_view ind, size_t depth)
{
    switch (value.kind)
    {
        case JsonValue::Type::null:
            out += "null";
            return;
        case JsonValue::Type::boolean:
        case JsonValue::Type::number:
            // Written without escaping or checking: text set by hand must already be valid JSON
            // for its kind.
            out += value.text;
            return;
        case JsonValue::Type::string:
            out += '"';
            out += kiv::jsonEscape(value.text);
            out += '"';
            return;
        case JsonValue::Type::array:
            out += '[';
            if (!value.items.empty())
            {
                bool first = true;
                for (const JsonValue& item : value.items)
                {
                    if (!first)
                        out += ',';
                    first = false;
                    out += lb;
                    appendIndent(out, ind, depth + 1);
                    writeValue(out, item, lb, ind, depth + 1);
                }
                out += lb;
                appendIndent(out, ind, depth);
            }
            out += ']';
            return;
        case JsonValue::Type::object:
            out += '{';
            if (!value.members.empty())
            {
                bool first = true;
                for (const auto& [name, member] : value.members)
                {
                    if (!first)
                        out += ',';
                    first = false;
                    out += lb;
                    appendIndent(out, ind, depth + 1);
                    out += '"';
                    out += kiv::jsonEscape(name);
                    out += "\":";
                    // A container with content opens on a line of its own, level with its name; an
                    // empty one stays beside the name like a scalar. With "\n" and two spaces,
                    // {"a":[1]} puts "a": and [ on separate lines, both indented by two, and the 1
                    // by four.
                    if ((member.kind == JsonValue::Type::object && !member.members.empty()) ||
                        (member.kind == JsonValue::Type::array && !member.items.empty()))
                    {
                        out += lb;
                        appendIndent(out, ind, depth + 1);
                    }
                    else if (!ind.empty())
                        out += ' ';
                    writeValue(out, member, lb, ind, depth + 1);
                }
                out += lb;
                appendIndent(out, ind, depth);
            }
            out += '}';
            return;
    }
}
}

// The index cannot be copied along: its views and iterators would still point into the other
// object's list. It is rebuilt over the new nodes instead.
JsonMembers::JsonMembers(const JsonMembers& other) : entries_(other.entries_)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        index_.emplace(it->first, it);
}

// Swaps with the freshly made empty members, which leaves the source empty and usable.
JsonMembers::JsonMembers(JsonMembers&& other) noexcept { swap(other); }

// The parameter is taken by value, so one operator serves copying and moving. A copy that throws
// does so before this object is touched, and assigning an object to itself works.
JsonMembers& JsonMembers::operator=(JsonMembers other) noexcept
{
    swap(other);
    return *this;
}

// Defaulted here, where JsonValue is a complete type; the class is declared before it.
JsonMembers::~JsonMembers() = default;

// Swapping lists keeps their nodes in place, so the iterators and name views in each index stay
// valid for the list that travels with it.
void JsonMembers::swap(JsonMembers& other) noexcept
{
    entries_.swap(other.entries_);
    index_.swap(other.index_);
}

// The returned reference points into a list node, so adding further members does not invalidate
// it.
JsonValue& JsonMembers::insertOrAssign(std::string name, JsonValue value)
{
    if (auto it = index_.find(name); it != index_.end())
        return it->second->second = std::move(value);

    // The list comes first because the index key must view the name stored in the node, not the
    // argument, which ends with this call.
    entries_.emplace_back(std::move(name), std::move(value));
    const auto entry = std::prev(entries_.end());
    try
    {
        index_.emplace(entry->first, entry);
    }
    catch (...)
    {
        // Without its index entry the member would be written out but not found, and the same name
        // could be added twice. Taking it out again restores the state before the call.
        entries_.pop_back();
        throw;
    }
    return entry->second;
}

JsonValue* JsonMembers::find(std::string_view name)
{
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &it->second->second;
}

const JsonValue* JsonMembers::find(std::string_view name) const
{
    const auto it = index_.find(name);
    return it == index_.end() ? nullptr : &it->second->second;
}

JsonValue::JsonValue(int32_t number) : kind(Type::number), text(kiv::numberTo<std::string>(number)) {}

JsonValue::JsonValue(int64_t number) : kind(Type::number), text(kiv::numberTo<std::string>(number)) {}

JsonValue::JsonValue(JsonValue&& other) noexcept
    : kind(std::exchange(other.kind, Type::null)), text(std::move(other.text)), items(std::move(other.items)),
      members(std::move(other.members))
{
    // A moved-from string may still hold characters, so it is cleared by hand; the vector and the
    // members are already empty after their moves.
    other.text.clear();
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
    // Needed for self-assignment, where clearing other.text would wipe our own text.
    if (this != &other)
    {
        kind = std::exchange(other.kind, Type::null);
        text = std::move(other.text);
        other.text.clear();
        // the source may be one of our own elements: take its parts before dropping ours
        std::vector<JsonValue> newItems = std::move(other.items);
        JsonMembers newMembers = std::move(other.members);
        // From here on other may be destroyed, if it was one of our old elements, and must not be
        // used again.
        items = std::move(newItems);
        members = std::move(newMembers);
    }
    return *this;
}

JsonValue* JsonValue::getChild(std::string_view name)
{
    return kind == Type::object ? members.find(name) : nullptr;
}

const JsonValue* JsonValue::getChild(std::string_view name) const
{
    return kind == Type::object ? members.find(name) : nullptr;
}

std::optional<std::string> JsonValue::getChildText(std::string_view name) const
{
    // A null from the parser yields an empty text, just like the string "", so a caller who must
    // tell them apart has to look at the kind.
    const JsonValue* child = getChild(name);
    if (!child || child->kind == Type::array || child->kind == Type::object)
        return std::nullopt;
    return child->text;
}

JsonValue kiv::makeJsonArray(std::vector<JsonValue> items)
{
    JsonValue array(JsonValue::Type::array);
    array.items = std::move(items);
    return array;
}

std::string kiv::jsonEscape(std::string_view str)
{
    std::string out;
    out.reserve(str.size());
    for (const char c : str)
        switch (c)
        {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative there and be escaped as a control character.
                if (static_cast<unsigned char>(c) < 32)
                {
                    out += "\\u00";
                    appendHexByte(out, static_cast<unsigned char>(c));
                }
                else
                    out += c;
        }
    return out;
}

std::string kiv::jsonUnescape(std::string_view str)
{
    std::string out;
    out.reserve(str.size());
    std::u16string units;
    auto flushUnits = [&]
    {
        if (units.empty())
            return;
        Utf16Decoder decoder(units);
        while (const std::optional<CodePoint> cp = decoder.getNext())
            codePointToUtf8(*cp, out);
        units.clear();
    };

    for (size_t i = 0; i < str.size(); ++i)
    {
        const char c = str[i];
        if (c == '\\' && i + 1 < str.size())
        {
            const char next = str[i + 1];
            // Four hex digits must follow. An escape that is cut short or malformed drops to the
            // default case below and is kept as written.
            if (next == 'u' && i + 5 < str.size() && std::all_of(str.begin() + i + 2, str.begin() + i + 6,
                                                                      isHexDigit))
            {
                units += static_cast<char16_t>(unhexify(str[i + 2], str[i + 3]) << 8 | unhexify(str[i + 4], str[i + 5]));
                i += 5;
                continue;
            }
            flushUnits();
            switch (next)
            {
                case '"':
                case '/':
                case '\\': out += next; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default:
                    out += c;
                    out += next;
            }
            ++i;
            continue;
        }
        // Plain characters arrive here, and so does a lone backslash at the very end, which is
        // kept.
        flushUnits();
        out += c;
    }
    flushUnits();
    return out;
}

kiv::JsonScanner::JsonScanner(std::string_view text) : text_(text)
{
    // Skips a UTF-8 byte order mark, which would otherwise start no token and raise an error.
    if (text_.size() >= 3 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos_ = 3;
}

void kiv::JsonScanner::throwErrorAt(size_t pos) const
{
    const TextPosition where = getTextPosition(text_, pos);
    throw JsonParsingError{static_cast<size_t>(where.row), static_cast<size_t>(where.col)};
}

// Skips white space and returns the next token, moving pos_ just behind it. At the end of the text
// it returns the end token, however often it is called.
JsonToken kiv::JsonScanner::getNextToken()
{
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
        ++pos_;
    if (pos_ == text_.size())
        return {JsonToken::Kind::end, {}};

    const std::string_view rest = std::string_view(text_).substr(pos_);
    auto single = [this](JsonToken::Kind kind)
    {
        ++pos_;
        return JsonToken{kind, {}};
    };
    switch (rest[0])
    {
        case '{': return single(JsonToken::Kind::curlyOpen);
        case '}': return single(JsonToken::Kind::curlyClose);
        case '[': return single(JsonToken::Kind::squareOpen);
        case ']': return single(JsonToken::Kind::squareClose);
        case ':': return single(JsonToken::Kind::colon);
        case ',': return single(JsonToken::Kind::comma);
        default: break;
    }
    // The literals are matched as prefixes, without looking at what follows: "nullx" yields a null
    // token, and the next call raises the error at the x.
    if (rest.starts_with("null"))
    {
        pos_ += 4;
        return {JsonToken::Kind::null, {}};
    }
    if (rest.starts_with("true"))
    {
        pos_ += 4;
        return {JsonToken::Kind::boolean, "true"};
    }
    if (rest.starts_with("false"))
    {
        pos_ += 5;
        return {JsonToken::Kind::boolean, "false"};
    }
    if (rest[0] == '"')
    {
        size_t end = 1;
        // A backslash takes the character after it along, so an escaped quote does not end the
        // string. In "a\"b" end runs 1, 2, 4, 5 and stops at the closing quote. After a trailing
        // backslash it may land one past the size, hence the >= below.
        while (end < rest.size() && rest[end] != '"')
            end += rest[end] == '\\' ? 2 : 1;
        if (end >= rest.size())
            throwErrorAt(pos_);
        pos_ += end + 1;
        return {JsonToken::Kind::string, jsonUnescape(rest.substr(1, end - 1))};
    }
    const size_t length = static_cast<size_t>(std::find_if_not(rest.begin(), rest.end(), isNumberChar) - rest.begin());
    // The character starts no token at all.
    if (length == 0)
        throwErrorAt(pos_);
    pos_ += length;
    return {JsonToken::Kind::number, std::string(rest.substr(0, length))};
}

// The scanner has already read the current token, so the position raised is the one just behind
// it.
void kiv::JsonParser::expectToken(JsonToken::Kind kind)
{
    if (token_.kind != kind)
        scanner_.throwErrorAtPosition();
}

// On entry token_ is the first token of the value, and on return it is the first one after it;
// each branch has to keep this for its caller. depth counts the containers around the value.
JsonValue kiv::JsonParser::parseValue(size_t depth)
{
    switch (token_.kind)
    {
        case JsonToken::Kind::curlyOpen:
        {
            // The outermost container has depth 0, so 256 nested containers pass and the next one
            // is refused.
            if (depth >= jsonMaxDepth)
                scanner_.throwErrorAtPosition();
            JsonValue object(JsonValue::Type::object);
            nextToken();
            if (token_.kind == JsonToken::Kind::curlyClose)
            {
                nextToken();
                return object;
            }
            for (;;)
            {
                expectToken(JsonToken::Kind::string);
                // The name is taken out before nextToken overwrites token_.
                std::string name = std::move(token_.text);
                nextToken();
                expectToken(JsonToken::Kind::colon);
                nextToken();
                object.members.insertOrAssign(std::move(name), parseValue(depth + 1));
                if (token_.kind != JsonToken::Kind::comma)
                    break;
                // After a comma the loop demands another name, so {"a":1,} is refused.
                nextToken();
            }
            expectToken(JsonToken::Kind::curlyClose);
            nextToken();
            return object;
        }
        case JsonToken::Kind::squareOpen:
        {
            if (depth >= jsonMaxDepth)
                scanner_.throwErrorAtPosition();
            JsonValue array(JsonValue::Type::array);
            nextToken();
            if (token_.kind != JsonToken::Kind::squareClose)
                for (;;)
                {
                    // After a comma this meets the closing bracket of "[1,]", which starts no
                    // value and so raises the error.
                    array.items.push_back(parseValue(depth + 1));
                    if (token_.kind != JsonToken::Kind::comma)
                        break;
                    nextToken();
                }
            expectToken(JsonToken::Kind::squareClose);
            nextToken();
            return array;
        }
        case JsonToken::Kind::string:
        case JsonToken::Kind::number:
        case JsonToken::Kind::boolean:
        {
            JsonValue value(token_.kind == JsonToken::Kind::string   ? JsonValue::Type::string
                            : token_.kind == JsonToken::Kind::number ? JsonValue::Type::number
                                                                     : JsonValue::Type::boolean);
            value.text = std::move(token_.text);
            nextToken();
            return value;
        }
        case JsonToken::Kind::null:
            nextToken();
            return JsonValue();
        // A closing bracket, colon, comma or the end of the text cannot start a value; empty input
        // ends up here.
        default:
            scanner_.throwErrorAtPosition();
    }
}

JsonValue kiv::parseJson(std::string_view text)
{
    JsonParser parser(text);
    JsonValue value = parser.parseValue();
    // Refuses anything but white space after the value, such as the second number in "1 2".
    parser.expectEnd();
    return value;
}

std::string kiv::serializeJson(const JsonValue& value, std::string_view lineBreak, std::string_view indent)
{
    std::string out;
    writeValue(out, value, lineBreak, indent, 0);
    out += lineBreak;
    return out;
}

// JSON values, a tolerant parser and a writer. All text is UTF-8 in byte strings and passes unchecked;
// only "\u" escapes are decoded (UTF-16 units, surrogate pairs joined). Numbers and booleans keep their
// JSON text, so what was read is written back unchanged. The parser raises JsonParsingError with the
// 0-based row and column of the first syntax error; lookups never raise.
//
//   parseJson("[1.2.3]")            => array holding the number text "1.2.3"
//   parseJson("{\"a\":1,\"a\":2}")   => one member a = 2, at the first member's position
//   parseJson("[1,]"), parseJson("") => JsonParsingError
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kiv
{
struct JsonValue;

// Members of a JSON object: insertion order for iteration and writing, a hash index for lookup; a name
// occurs at most once.
class JsonMembers
{
public:
    using Entry = std::pair<const std::string, JsonValue>;

    JsonMembers() = default;
    JsonMembers(const JsonMembers& other);
    JsonMembers(JsonMembers&& other) noexcept;
    JsonMembers& operator=(JsonMembers other) noexcept;
    ~JsonMembers();

    // A name that exists keeps its position and gets the new value.
    JsonValue& insertOrAssign(std::string name, JsonValue value);
    JsonValue* find(std::string_view name);
    const JsonValue* find(std::string_view name) const;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    void swap(JsonMembers& other) noexcept;

private:
    std::list<Entry> entries_; // nodes never move, so the index may view their names
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

struct JsonValue
{
    enum class Type
    {
        null = 0,
        boolean = 1,
        number = 2,
        string = 3,
        array = 4,
        object = 5,
    };

    JsonValue() = default;
    explicit JsonValue(Type type) : kind(type) {}
    explicit JsonValue(bool value) : kind(Type::boolean), text(value ? "true" : "false") {}
    explicit JsonValue(int32_t number);
    explicit JsonValue(int64_t number);
    explicit JsonValue(std::string str) : kind(Type::string), text(std::move(str)) {}
    explicit JsonValue(const char* str) : kind(Type::string), text(str) {}

    JsonValue(const JsonValue&) = default;
    JsonValue& operator=(const JsonValue&) = default;
    // Moving leaves the source an empty null value.
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(JsonValue&& other) noexcept;

    // The member of an object; null for a missing member or a value that is no object.
    JsonValue* getChild(std::string_view name);
    const JsonValue* getChild(std::string_view name) const;
    // The member's text when it is null (empty), boolean, number or string; none when the member is
    // missing, an array or an object.
    std::optional<std::string> getChildText(std::string_view name) const;

    Type kind = Type::null;
    std::string text;            // boolean: "true"/"false"; number: its JSON text; string: decoded UTF-8
    std::vector<JsonValue> items; // array elements
    JsonMembers members;         // object members
};

JsonValue makeJsonArray(std::vector<JsonValue> items);

// Row and column (both from 0) of a syntax error; no text.
struct JsonParsingError
{
    size_t row = 0;
    size_t col = 0;
};

// Deeper nesting than this is refused as a syntax error, so hostile input cannot exhaust the stack.
inline constexpr size_t jsonMaxDepth = 256;

JsonValue parseJson(std::string_view text);

// lineBreak goes between lines and once at the end, indent once per level; with both empty there
// is no white space at all.
std::string serializeJson(const JsonValue& value, std::string_view lineBreak, std::string_view indent);

//   "a\"b\\" => a\"b\\      "\x01" => \u0001      "/" => /
std::string jsonEscape(std::string_view str);
//   \u00e9 => C3 A9         \uD83D\uDE00 => F0 9F 98 80         \uD800 => EF BF BD      \q => \q
std::string jsonUnescape(std::string_view str);

// The tokenizer beneath the parser, for the fuzz target and the tests.
struct JsonToken
{
    enum class Kind
    {
        end,
        curlyOpen,
        curlyClose,
        squareOpen,
        squareClose,
        colon,
        comma,
        string,
        number,
        boolean,
        null,
    };
    Kind kind = Kind::end;
    std::string text;
};

class JsonScanner
{
public:
    explicit JsonScanner(std::string_view text);

    JsonToken getNextToken();
    [[noreturn]] void throwErrorAtPosition() const { throwErrorAt(pos_); }
    [[noreturn]] void throwErrorAt(size_t pos) const;

private:
    std::string text_;
    size_t pos_ = 0;
};

class JsonParser
{
public:
    explicit JsonParser(std::string_view text) : scanner_(text) { nextToken(); }

    JsonValue parseValue(size_t depth = 0);
    void expectEnd() { expectToken(JsonToken::Kind::end); }

private:
    void nextToken() { token_ = scanner_.getNextToken(); }
    void expectToken(JsonToken::Kind kind);

    JsonScanner scanner_;
    JsonToken token_;
};
}

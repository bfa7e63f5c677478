/*
 * Checks the JSON reader and writer against fixed texts and against each other. parseJson builds a
 * tree of JsonValue or throws JsonParsingError with a row and column counted from zero, and
 * serializeJson writes a tree with the line break and indent it is given. Scalars keep their
 * source text instead of a converted number, so the tests compare text.
 */
#include "kiv/json.h"

#include <gtest/gtest.h>

#include <string>

using kiv::JsonParsingError;
using kiv::JsonValue;
using Type = kiv::JsonValue::Type;

namespace
{
// Turns the exception into a result: nullopt when the text parses, the error with its position
// when it does not. Any other exception passes through and fails the test.
std::optional<JsonParsingError> parseError(std::string_view text)
{
    try
    {
        kiv::parseJson(text);
        return std::nullopt;
    }
    catch (const JsonParsingError& e)
    {
        return e;
    }
}

// Keeps the order in which iteration gives the members, so a test can check their positions as
// well as their names.
std::vector<std::string> memberNames(const JsonValue& object)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : object.members)
        names.push_back(name);
    return names;
}
}

TEST(Json, RepeatedMemberReplacesTheValueAtTheFirstPosition)
{
    // The second "a" replaces the value 1 with 2 but stays in the first slot, so the order is a, b
    // and not b, a.
    const JsonValue v = kiv::parseJson(R"({"a": 1, "b": 0, "a": 2})");
    ASSERT_EQ(v.kind, Type::object);
    EXPECT_EQ(memberNames(v), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(v.getChild("a")->kind, Type::number);
    EXPECT_EQ(v.getChild("a")->text, "2");
}

TEST(Json, SyntaxErrors)
{
    // Each text must be refused as a whole, even where it starts with a complete value, as "nullx"
    // and "[1] 2" do. In the text that ends with ab\" the quote is escaped, so the string is never
    // closed; the last text ends right after a backslash, still inside its string.
    for (const char* text : {"[1,]", R"({"a":1,})", "{1:2}", "", "  \r\n ", "nullx", "[1] 2", R"(["abc)", R"(["ab\")",
                             R"({"a" 1})", "[1 2]", "{", "]", "truex", "x", "\"a\\"})
        EXPECT_TRUE(parseError(text)) << text;

    const JsonValue empty = kiv::parseJson("  [ ]  ");
    EXPECT_EQ(empty.kind, Type::array);
    EXPECT_TRUE(empty.items.empty());
}

TEST(Json, ScalarsKeepTheirText)
{
    // Number tokens are collected without a check of their form: 1.2.3 and -- are accepted and
    // written back byte for byte. Code that needs a numeric value has to convert the text and
    // handle failure itself.
    const JsonValue v = kiv::parseJson(R"([1.2.3, --, -1e5, true, false, null, "x"])");
    ASSERT_EQ(v.items.size(), 7u);
    EXPECT_EQ(v.items[0].kind, Type::number);
    EXPECT_EQ(v.items[0].text, "1.2.3");
    EXPECT_EQ(v.items[1].text, "--");
    EXPECT_EQ(v.items[2].text, "-1e5");
    EXPECT_EQ(v.items[3].kind, Type::boolean);
    EXPECT_EQ(v.items[3].text, "true");
    EXPECT_EQ(v.items[4].text, "false");
    EXPECT_EQ(v.items[5].kind, Type::null);
    EXPECT_EQ(v.items[6].kind, Type::string);
    EXPECT_EQ(kiv::serializeJson(v, "", ""), "[1.2.3,--,-1e5,true,false,null,\"x\"]");
}

TEST(Json, ByteOrderMarkIsSkipped)
{
    const JsonValue v = kiv::parseJson("\xEF\xBB\xBF{\"k\":\"v\"}");
    EXPECT_EQ(v.getChildText("k"), "v");
    // the mark counts in the first line's column
    const auto e = parseError("\xEF\xBB\xBF{x");
    // The three bytes of the mark and the brace come before the x, which puts it at column 4,
    // counted from zero.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->row, 0u);
    EXPECT_EQ(e->col, 4u);
}

TEST(Json, StringEscapes)
{
    // Unknown and incomplete escapes keep their backslash instead of failing. A surrogate pair is
    // joined only when the high half comes directly before the low one: D83D and DE00 give 0x10000
    // + 0x3D * 0x400 + 0x200 = U+1F600. Each half left alone becomes U+FFFD, the bytes EF BF BD,
    // so a swapped pair gives two of them.
    const struct { const char* escaped; std::string decoded; } cases[] = {
        {R"(\q)", "\\q"},
        {R"(\u00e9)", "\xC3\xA9"},
        {R"(\u00E9x)", "\xC3\xA9x"},
        {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},   // surrogate pair joined
        {R"(\uD800)", "\xEF\xBF\xBD"},              // lone high surrogate
        {R"(\uDE00\uD83D)", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // pair in the wrong order
        {R"(\uD83Dx\uDE00)", "\xEF\xBF\xBDx\xEF\xBF\xBD"}, // a character between the halves
        {R"(\u12)", "\\u12"},                       // too few digits: kept literally
        {R"(\u12G4)", "\\u12G4"},
        {R"(\"\/\\\b\f\n\r\t)", "\"/\\\b\f\n\r\t"},
        {"tail\\", "tail\\"},
        {"raw\x01\xff", "raw\x01\xff"},             // bytes inside the quotes pass unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(kiv::jsonUnescape(c.escaped), c.decoded) << c.escaped;

    EXPECT_EQ(kiv::parseJson(R"("a\"b\uD83D\uDE00")").text, "a\"b\xF0\x9F\x98\x80");
}

TEST(Json, EscapingForOutput)
{
    EXPECT_EQ(kiv::jsonEscape(std::string("\x01/\"\\\b\t\n\f\r\x1f\x7f\xc3\xa9", 13)),
              "\\u0001/\\\"\\\\\\b\\t\\n\\f\\r\\u001F\x7f\xc3\xa9");
    // escaping and unescaping are inverse for any byte string
    std::string all;
    // The text holds all 256 byte values, among them zero and sequences that are not valid UTF-8.
    // The counter is an int because an 8-bit char could never reach 256 and end the loop.
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(kiv::jsonUnescape(kiv::jsonEscape(all)), all);
}

TEST(Json, ErrorPositionCountsEachLineEndOnce)
{
    // The row is the larger of the CR count and the LF count before the position, so two CR LF
    // pairs give max(2, 2) = 2 and not 4. The column counts the bytes since the last CR or LF. In
    // the last case 12 is a valid token at columns 2 and 3 that the parser refuses as a member
    // name, hence column 4.
    const struct { std::string text; size_t row, col; } cases[] = {
        {"\r\n\r\n@", 2, 0},        // CR LF pairs
        {"\n\n@", 2, 0},            // LF alone
        {"\r\r@", 2, 0},            // CR alone
        {"\n\r@", 1, 0},            // LF followed by CR: max of the two counts
        {"[1,\n  @", 1, 2},         // scanner error at the offending byte
        {"{\r\n\r\n  12:2}", 2, 4}, // wrong token: the position after it
    };
    for (const auto& c : cases)
    {
        const auto e = parseError(c.text);
        ASSERT_TRUE(e) << c.text;
        EXPECT_EQ(e->row, c.row) << c.text;
        EXPECT_EQ(e->col, c.col) << c.text;
    }
}

TEST(Json, WriterLayout)
{
    JsonValue v(Type::object);
    v.members.insertOrAssign("a", JsonValue(1));
    v.members.insertOrAssign("b", kiv::makeJsonArray([] {
        std::vector<JsonValue> items;
        items.emplace_back(2);
        return items;
    }()));
    v.members.insertOrAssign("c", JsonValue(Type::object));
    v.members.insertOrAssign("d", JsonValue(Type::array));

    // A filled container starts on a line of its own at its member's indent, while an empty one
    // stays on the member's line as {} or []. The line break is also written after the outermost
    // value, so the text ends with one.
    EXPECT_EQ(kiv::serializeJson(v, "\n", "  "), "{\n"
                                                  "  \"a\": 1,\n"
                                                  "  \"b\":\n"
                                                  "  [\n"
                                                  "    2\n"
                                                  "  ],\n"
                                                  "  \"c\": {},\n"
                                                  "  \"d\": []\n"
                                                  "}\n");
    EXPECT_EQ(kiv::serializeJson(v, "", ""), R"({"a":1,"b":[2],"c":{},"d":[]})");
    EXPECT_EQ(kiv::serializeJson(JsonValue("x\x01/"), "\r\n", "\t"), "\"x\\u0001/\"\r\n");
    // The smallest int64_t has no literal of its own, because 9223372036854775808 does not fit the
    // type before the minus is applied; hence the subtraction.
    EXPECT_EQ(kiv::serializeJson(JsonValue(int64_t{-9223372036854775807 - 1}), "", ""), "-9223372036854775808");
}

TEST(Json, WrittenTextParsesBackToTheSameText)
{
    const std::string text = R"({"name":"\u00e9\"","list":[1,{"x":null,"y":[]},[true]],"empty":{}})";
    const JsonValue v = kiv::parseJson(text);
    for (const auto& [lb, ind] : {std::pair{"", ""}, std::pair{"\n", "    "}, std::pair{"\r\n", "\t"}})
    {
        const std::string written = kiv::serializeJson(v, lb, ind);
        EXPECT_EQ(kiv::serializeJson(kiv::parseJson(written), "", ""), kiv::serializeJson(v, "", "")) << written;
    }
}

TEST(Json, LookupsNeverFail)
{
    const JsonValue v = kiv::parseJson(R"({"n":null,"s":"t","a":[],"o":{},"b":false})");
    // A null member gives an empty text, whereas an array, an object or a missing name gives
    // nullopt. Looking up a name in something that is not an object finds nothing and does not
    // throw.
    EXPECT_EQ(v.getChildText("n"), "");
    EXPECT_EQ(v.getChildText("s"), "t");
    EXPECT_EQ(v.getChildText("b"), "false");
    EXPECT_EQ(v.getChildText("a"), std::nullopt);
    EXPECT_EQ(v.getChildText("o"), std::nullopt);
    EXPECT_EQ(v.getChildText("missing"), std::nullopt);
    EXPECT_EQ(v.getChild("missing"), nullptr);
    EXPECT_EQ(v.getChild("a")->getChild("x"), nullptr);
    EXPECT_EQ(JsonValue("s").getChildText("s"), std::nullopt);
}

TEST(Json, MovingLeavesTheSourceEmpty)
{
    JsonValue v = kiv::parseJson(R"({"a":[1,2],"b":"x"})");
    JsonValue moved = std::move(v);
    // The move has to reset the kind too: moving member by member would copy it and leave v an
    // object without members.
    EXPECT_EQ(v.kind, Type::null);
    EXPECT_TRUE(v.members.empty());
    EXPECT_EQ(moved.getChild("a")->items.size(), 2u);

    // assigning a value its own element
    moved = std::move(*moved.getChild("a"));
    // The assigned array lived inside the value it replaced, so the assignment must take it out
    // before it destroys the old members.
    ASSERT_EQ(moved.kind, Type::array);
    EXPECT_EQ(moved.items[1].text, "2");

    JsonValue copy = kiv::parseJson(R"({"k":{"l":1}})");
    JsonValue other = copy;
    // Copies are deep: changing the nested "l" to 5 in one tree leaves 1 in the other.
    copy.getChild("k")->members.insertOrAssign("l", JsonValue(5));
    EXPECT_EQ(other.getChild("k")->getChildText("l"), "1");
}

TEST(Json, NestingDepthIsBounded)
{
    const auto nested = [](size_t depth, char open, char close)
    { return std::string(depth, open) + std::string(depth, close); };

    EXPECT_EQ(kiv::parseJson(nested(kiv::jsonMaxDepth, '[', ']')).kind, Type::array);
    EXPECT_TRUE(parseError(nested(kiv::jsonMaxDepth + 1, '[', ']')));
    // The depth has to be checked on the way down. A recursive parser that went on until it missed
    // the closing brackets would exhaust the stack on a million levels.
    EXPECT_TRUE(parseError(std::string(1000000, '[')));

    std::string objects;
    // The loop includes jsonMaxDepth, so it opens one object too many. As many braces close them
    // again, which leaves the depth as the only error.
    for (size_t i = 0; i <= kiv::jsonMaxDepth; ++i)
        objects += "{\"a\":";
    objects += "1" + std::string(kiv::jsonMaxDepth + 1, '}');
    EXPECT_TRUE(parseError(objects));
}

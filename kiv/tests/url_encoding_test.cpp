/*
 * Pins the conversions for URLs, form data, e-mail addresses and HTML with exact inputs and
 * outputs. Two kinds of percent encoding are kept apart: the query form writes a space as '+' and
 * escapes '~' and '/', while the path form writes a space as %20 and leaves both of those alone.
 * Their decoders treat a broken escape differently: urlDecode copies it through, percentDecodePath
 * refuses the whole path. The tests share no state, and round trips back up the fixed examples.
 */
#include "kiv/url_encoding.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(UrlEncoding, EncodeKeepsUnreservedAndPercentEncodesTheRest)
{
    EXPECT_EQ(urlEncode("a b~c"), "a+b%7Ec");
    EXPECT_EQ(urlEncode("/"), "%2F");
    EXPECT_EQ(urlEncode("-._AZaz09"), "-._AZaz09");
    EXPECT_EQ(urlEncode("\xC3\xA9"), "%C3%A9");
    // The length is given because a plain literal would end at the NUL; the encoder has to go by
    // length as well.
    EXPECT_EQ(urlEncode(std::string("\0", 1)), "%00");
}

TEST(UrlEncoding, DecodeAcceptsBothCasesAndKeepsBrokenEscapes)
{
    // "%2f" and "%2F" both give '/', '+' gives a space, "%zz" has no hex digits and "%4" only one,
    // so these two stay as written.
    EXPECT_EQ(urlDecode("%2f%2F+%zz%4"), "// %zz%4");
    EXPECT_EQ(urlDecode("%"), "%");
    EXPECT_EQ(urlDecode("%4"), "%4");
    EXPECT_EQ(urlDecode("%41%"), "A%");
    EXPECT_EQ(urlDecode("%C3%a9"), "\xC3\xA9");
}

TEST(UrlEncoding, EncodeDecodeRoundTripsEveryByte)
{
    std::string all;
    // The counter is an int because an 8-bit char cannot reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    // '%' and '+' are among the bytes: left unescaped, they would come back as something else.
    EXPECT_EQ(urlDecode(urlEncode(all)), all);
}

TEST(UrlEncoding, PathEncodingKeepsSeparatorsAndUnreserved)
{
    // The literal '%' has to become "%25"; otherwise decoding would take "%.t" for a broken escape
    // and refuse the path.
    EXPECT_EQ(percentEncodePath("/tmp/a b%.txt"), "/tmp/a%20b%25.txt");
    EXPECT_EQ(percentEncodePath("/\xC3\xA9~_-.?#"), "/%C3%A9~_-.%3F%23");
}

TEST(UrlEncoding, PathDecodingKeepsPlusAndRefusesBrokenEscapes)
{
    // The optional keeps an empty path, which decodes to "", apart from a refused one, which gives
    // nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"/tmp/a%20b+c%2Fd", "/tmp/a b+c/d"},
        {"/%C3%a9", "/\xC3\xA9"},
        {"", ""},
        {"/a%zz", std::nullopt},
        {"/a%4", std::nullopt},
        {"/a%", std::nullopt},
    };
    for (const auto& [path, decoded] : cases)
        EXPECT_EQ(percentDecodePath(path), decoded) << path;
    const std::string all = "/tmp/a b%.txt \xC3\xA9?#";
    EXPECT_EQ(percentDecodePath(percentEncodePath(all)), all);
}

TEST(UrlEncoding, aSchemeIsLettersDigitsAndPlusMinusDotBeforeTheFirstColon)
{
    for (const char* uri : {"sftp://h/x", "mtp:/Phone", "FTP://h", "svn+ssh://h", "a:"})
        EXPECT_TRUE(hasUriScheme(uri)) << uri;
    // "/tmp/a:b" and "docs/x:y" do hold a colon, but the '/' before it cannot be part of a scheme;
    // "1a:" and "+a:" fail because a scheme starts with a letter.
    for (const char* notUri : {"/tmp/a:b", "a.b", ":x", "1a:", "+a:", "a b:c", "", "docs/x:y"})
        EXPECT_FALSE(hasUriScheme(notUri)) << notUri;
}

TEST(UrlEncoding, FormEncodingRoundTripsOrderAndEmptyValues)
{
    const FormParams params{{"q", "a&b"}, {"empty", ""}};
    EXPECT_EQ(xWwwFormUrlEncode(params), "q=a%26b&empty=");
    // "%26" may become '&' only after the text is split at '&', or "b" would turn into a parameter
    // of its own.
    EXPECT_EQ(xWwwFormUrlDecode("q=a%26b&empty="), params);
    EXPECT_EQ(xWwwFormUrlEncode({}), "");

    // A repeated name keeps both entries in order, so FormParams cannot be swapped for a map with
    // unique keys.
    const FormParams dup{{"k", "1"}, {"k", "2"}};
    EXPECT_EQ(xWwwFormUrlDecode(xWwwFormUrlEncode(dup)), dup);
}

TEST(UrlEncoding, FormDecodingOfOddSegments)
{
    EXPECT_EQ(xWwwFormUrlDecode("&&a=1&&"), (FormParams{{"a", "1"}}));
    // Only the first '=' separates name from value; later ones belong to the value.
    EXPECT_EQ(xWwwFormUrlDecode("a=b=c"), (FormParams{{"a", "b=c"}}));
    EXPECT_EQ(xWwwFormUrlDecode("=v"), (FormParams{{"", "v"}}));
    EXPECT_EQ(xWwwFormUrlDecode("name"), (FormParams{{"name", ""}}));
    EXPECT_EQ(xWwwFormUrlDecode("a+b=c%20d"), (FormParams{{"a b", "c d"}}));
    EXPECT_TRUE(xWwwFormUrlDecode("").empty());
}

TEST(UrlEncoding, EmailForm)
{
    // The long rows come in pairs on either side of a limit: 64 bytes for the local part, 63 for a
    // label, 253 for the domain without "a@". The last pair counts 3 * 63 + 3 dots + 61 = 253,
    // then 254.
    const struct
    {
        std::string address;
        bool valid;
    } cases[] = {
        {"john.doe@example.com", true},
        {"a@b.c.d", true},
        {"user@localhost", false},           // no dot in the domain
        {".john@example.com", false},        // empty atom
        {"john.@example.com", false},
        {"jo..hn@example.com", false},
        {"(comment)john@example.com", true}, // judged without the comment
        {"john(comment)@example.com", true},
        {"john@(comment)example.com", true},
        {"\"john doe\"@example.com", true},  // quoted local part
        {"\"@example.com", true},            // a lone quote counts as quoted
        {"a\\ b@example.com", true},
        {"john@[127.0.0.1]", true},          // address literal
        {"john@[x]", true},
        {"a@b@example.com", false},          // split at the last '@'
        {"john doe@example.com", false},
        {"\xC3\xA9l\xC3\xA8ve@\xC3\xA9" "cole.fr", true},
        {"john@exa_mple.com", false},
        {"john@-example.com", true},         // form only: '-' is a label character
        {"john@example..com", false},
        {"@example.com", false},
        {"john@", false},
        {"john.example.com", false},
        {"", false},
        {std::string(64, 'a') + "@example.com", true},
        {std::string(65, 'a') + "@example.com", false},
        {"a@" + std::string(63, 'b') + ".com", true},
        {"a@" + std::string(64, 'b') + ".com", false},
        {"a@" + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(63, 'd') + "." +
             std::string(61, 'e'),
         true}, // 253 bytes
        {"a@" + std::string(63, 'b') + "." + std::string(63, 'c') + "." + std::string(63, 'd') + "." +
             std::string(62, 'e'),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidEmail(c.address), c.valid) << c.address;
}

TEST(UrlEncoding, HtmlEscapesMarkupButNotApostrophes)
{
    // An '&' that the escaping itself adds must not be escaped again: '<' gives "&lt;", not
    // "&amp;lt;".
    EXPECT_EQ(htmlSpecialChars("<b>Salt & Pepper</b>"), "&lt;b&gt;Salt &amp; Pepper&lt;/b&gt;");
    EXPECT_EQ(htmlSpecialChars("it's \"x\""), "it's &quot;x&quot;");
    EXPECT_EQ(htmlSpecialChars(""), "");
}

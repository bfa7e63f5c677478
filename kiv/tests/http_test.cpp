/*
 * Feeds fixed strings to the status line and header parsers and fixed codes to the status text
 * functions, with malformed and unlisted input beside the usual cases.
 */
#include "kiv/http.h"

#include <gtest/gtest.h>

using namespace kiv;

TEST(HttpProtocol, StatusLine)
{
    EXPECT_EQ(parseHttpStatusLine("HTTP/1.1 200 OK"), 200);
    EXPECT_EQ(parseHttpStatusLine("HTTP/1.1 200"), 200);
    EXPECT_EQ(parseHttpStatusLine("HTTP/2 404 Not Found"), 404);
    EXPECT_EQ(parseHttpStatusLine("HTTP/1.1  200"), 0); // empty field read as a number
    // Without a version after HTTP this is no status line, and nullopt keeps that apart from the 0
    // above.
    EXPECT_EQ(parseHttpStatusLine("HTTP 200 OK"), std::nullopt);
    EXPECT_EQ(parseHttpStatusLine("HTTP/1.1"), std::nullopt);
    EXPECT_EQ(parseHttpStatusLine("HTTX/1.1 200"), std::nullopt);
    EXPECT_EQ(parseHttpStatusLine(""), std::nullopt);
}

TEST(HttpProtocol, HeadersCaseInsensitiveFirstWins)
{
    // Five header lines leave four entries: the second Location is dropped. The blank line adds
    // nothing and does not end the parsing, and a line without a colon becomes a name with an
    // empty value.
    const HttpHeaders headers =
        parseResponseHeaders("location: /x\r\nLocation: /y\r\nContent-Type:  text/plain \r\n\r\nNoColon\r\nEmpty:\r\n");
    EXPECT_EQ(headers.at("Location"), "/x");
    EXPECT_EQ(headers.at("LOCATION"), "/x");
    EXPECT_EQ(headers.at("content-type"), "text/plain");
    EXPECT_EQ(headers.at("NoColon"), "");
    EXPECT_EQ(headers.at("empty"), "");
    EXPECT_EQ(headers.size(), 4u);
    // Names that compare equal must hash alike, or a hash map would search the wrong bucket.
    EXPECT_EQ(StringHashAsciiNoCase()("Content-Type"), StringHashAsciiNoCase()("content-TYPE"));
}

TEST(HttpProtocol, StatusTexts)
{
    EXPECT_EQ(formatHttpStatus(404), L"HTTP status 404: Not found.");
    EXPECT_EQ(formatHttpStatus(303), L"HTTP status 303: See other");
    EXPECT_EQ(formatHttpStatus(530), L"HTTP status 530: Origin DNS error (Cloudflare)");
    EXPECT_EQ(formatHttpStatus(204), L"HTTP status 204");
    EXPECT_EQ(formatHttpStatus(499), L"HTTP status 499");
    EXPECT_EQ(getHttpStatusText(418), L"I'm a teapot.");
    EXPECT_EQ(getHttpStatusText(200), L"");
}

#include "afs/server_phrase_parts.h"
#include "afs/server_paths.h"

#include "kiv/serialize.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(ServerPhraseParts, base64OfPathPhrases)
{
    EXPECT_EQ(kiv::encodeBase64("abc"), "YWJj");
    EXPECT_EQ(kiv::encodeBase64("a"), "YQ==");
    EXPECT_EQ(encodeBase64Utf8(L"p\u00e4ss w\u20ac"), "cMOkc3Mgd+KCrA==");
    for (const std::wstring text : {L"", L"a", L"ab", L"p\u00e4ss w\u20ac", L"\U0001F600:@%"})
        EXPECT_EQ(decodeBase64Utf8(encodeBase64Utf8(text)), text);
    EXPECT_EQ(decodeBase64Utf8("cM Okc3\nMgd+KCrA==ignored"), L"p\u00e4ss w\u20ac"); // outside the alphabet: skipped
}

TEST(ServerPhraseParts, percentEscapesAreDecodedOnceInTheirOrder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a%2540b", "a%40b"}, // not "a@b": "%25" comes last
        {"me%40home%3Aone%3atwo", "me@home:one:two"},
        {"100%25", "100%"},
        {"%41%20", "%41%20"}, // no other escapes
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(decodePercentEscapes(input), expected) << input;
}

TEST(ServerPhraseParts, splitServerPortRecognisesIpv6Only)
{
    const std::pair<const char*, std::optional<ServerPort>> cases[] = {
        {"[2001:db8::1]:2121", ServerPort{"2001:db8::1", 2121}},
        {"[2001:db8::1]", ServerPort{"2001:db8::1", 0}},
        {"2001:db8::1", ServerPort{"2001:db8::1", 0}},
        {" [::1]:22\t", ServerPort{"::1", 22}},
        {"[::1]:", ServerPort{"::1", 0}},
        {"1234:5678", ServerPort{"1234:5678", 0}}, // hexadecimal digits and a colon: IPv6
        {"[2001:db8::1]:21a", std::nullopt},
        {"[2001:db8::1]x", std::nullopt},
        {"[::ffff:192.0.2.1]", std::nullopt}, // IPv4-mapped, with dots
        {"::ffff:192.0.2.1", std::nullopt},
        {"ftp.example.com:21", std::nullopt},
        {"192.0.2.1", std::nullopt},
        {"abcd", std::nullopt}, // no colon
        {"[", std::nullopt},
        {"[::1", std::nullopt},
        {"[]", std::nullopt},
        {"[::1]:99999999999", std::nullopt}, // no port number
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(splitServerPort(input), expected) << input;
}

TEST(ServerPhraseParts, serverNamesLoseWhatIsNotTheName)
{
    const std::pair<const char*, const char*> cases[] = {
        {" host.example.com\t", "host.example.com"},
        {"FTPS://host/", "host"},
        {"sftp:\\\\host\\", "host"},
        {"https:host", "host"},
        {"//[2001:db8::1]:2121/", "2001:db8::1"},
        {"host:21", "host:21"}, // the phrase parsers split a host name's port themselves
        {"ssh://host", "ssh://host"}, // not a scheme of a server phrase
        {"/", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(cleanServerName(input), expected) << input;
}

TEST(ServerPhraseParts, serverAndDisplayPaths)
{
    EXPECT_EQ(toServerPath(AfsPath("a/b")), "/a/b");
    EXPECT_EQ(toServerPath(AfsPath("a\\b")), "/a\\b"); // '\' belongs to the name
    EXPECT_EQ(toServerPath(AfsPath()), "/");

    EXPECT_EQ(getFtpDisplayPath("ftp.example.com", 2121, "me", AfsPath("a/b")), L"ftp://me@ftp.example.com/a/b");
    EXPECT_EQ(getFtpDisplayPath("ftp.example.com", 21, "me", AfsPath()), L"ftp://me@ftp.example.com");
    EXPECT_EQ(getFtpDisplayPath("2001:db8::1", 0, "", AfsPath("x")), L"ftp://2001:db8::1/x");
    EXPECT_EQ(getFtpDisplayPath("host", 0, "a@b", AfsPath()), L"ftp://a@b@host"); // as stored, no escapes
}

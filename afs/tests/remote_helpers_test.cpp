/*
 * Checks the conversions behind remote connections: encodings, server addresses, paths, reply
 * lines, UTC times and protocol errors. The helpers are called directly and compared with exact
 * values, many of them from tables. The one setting that outlives a call is the legacy character
 * set, which its test changes and sets back before it ends.
 */
#include "afs/remote_helpers.h"

#include "kiv/serialize.h"
#include "kiv/time.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(RemoteHelpers, base64OfPathPhrases)
{
    EXPECT_EQ(kiv::encodeBase64("abc"), "YWJj");
    EXPECT_EQ(kiv::encodeBase64("a"), "YQ==");
    // The text becomes UTF-8 before it is encoded: seven characters give ten bytes, hence sixteen
    // base64 characters with two of padding.
    EXPECT_EQ(kiv::encodeBase64Utf8(L"p\u00e4ss w\u20ac"), "cMOkc3Mgd+KCrA==");
    // Lengths of zero, one and two bytes cover the padding cases, and the last text holds a
    // character beyond 16 bits.
    for (const std::wstring text : {L"", L"a", L"ab", L"p\u00e4ss w\u20ac", L"\U0001F600:@%"})
        EXPECT_EQ(kiv::decodeBase64Utf8(kiv::encodeBase64Utf8(text)), text);
    // Decoding stops at the padding. The letters of "ignored" belong to the alphabet and would
    // otherwise be added to the text.
    EXPECT_EQ(kiv::decodeBase64Utf8("cM Okc3\nMgd+KCrA==ignored"), L"p\u00e4ss w\u20ac"); // outside the alphabet: skipped
}

TEST(RemoteHelpers, percentEscapesAreDecodedOnceInTheirOrder)
{
    // Only the escapes for "@", ":" and "%" are decoded, with hexadecimal letters in either case.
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

TEST(RemoteHelpers, splitServerPortRecognisesIpv6Only)
{
    // No value means that the input is not taken as IPv6, and port 0 means that none was given. A
    // port can be told from the address only by brackets, so "1234:5678" is one address as a
    // whole.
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

TEST(RemoteHelpers, serverAndDisplayPaths)
{
    // An AfsPath is relative to the root and has no leading slash. The server form adds one, so
    // the empty path becomes "/".
    EXPECT_EQ(toServerPath(AfsPath("a/b")), "/a/b");
    EXPECT_EQ(toServerPath(AfsPath("a\\b")), "/a\\b"); // '\' belongs to the name
    EXPECT_EQ(toServerPath(AfsPath()), "/");

    // The port is not shown, even when it is not the usual one. An empty user drops the "@" as
    // well, and the root adds no slash.
    EXPECT_EQ(getFtpDisplayPath("ftp.example.com", 2121, "me", AfsPath("a/b")), L"ftp://me@ftp.example.com/a/b");
    EXPECT_EQ(getFtpDisplayPath("ftp.example.com", 21, "me", AfsPath()), L"ftp://me@ftp.example.com");
    EXPECT_EQ(getFtpDisplayPath("2001:db8::1", 0, "", AfsPath("x")), L"ftp://2001:db8::1/x");
    EXPECT_EQ(getFtpDisplayPath("host", 0, "a@b", AfsPath()), L"ftp://a@b@host"); // as stored, no escapes
}

TEST(RemoteHelpers, splitLinesDropsEmptyLines)
{
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(kiv::splitLines("a\r\n\r\nb"), (Lines{"a", "b"}));
    // The explicit length is needed because the text contains a NUL, at which a plain literal
    // would end after "x". NUL separates lines just like CR and LF.
    EXPECT_EQ(kiv::splitLines(std::string_view("x\0y\nz\r", 6)), (Lines{"x", "y", "z"}));
    EXPECT_EQ(kiv::splitLines("\r\n"), Lines{});
    EXPECT_EQ(kiv::splitLines("one"), Lines{"one"});
}

TEST(RemoteHelpers, utcCalendarTimes)
{
    EXPECT_EQ(kiv::utcToTimeT({1970, 1, 1, 0, 0, 0}), 0);
    EXPECT_EQ(kiv::utcToTimeT({2400, 1, 1, 0, 0, 0}), 13569465600);
    // 1570 lies exactly 400 years before 1970. That is 146097 days of 86400 seconds, or
    // 12622780800 seconds.
    EXPECT_EQ(kiv::utcToTimeT({1570, 1, 1, 0, 0, 0}), -12622780800); // through the 400-year cycle
    // Month and day 0 are no date. The empty result keeps this apart from 0, which is a valid
    // time.
    EXPECT_EQ(kiv::utcToTimeT({0, 0, 0, 0, 0, 0}), std::nullopt);
}

TEST(RemoteHelpers, wideToAnsiFailsOnCharactersTheSetLacks)
{
    // The bytes expected below hold only for this character set, so the test stops here if another
    // one is active.
    ASSERT_EQ(kiv::getLegacyCharset(), "WINDOWS-1252");
    EXPECT_EQ(kiv::wideToAnsi(L""), "");
    EXPECT_EQ(kiv::wideToAnsi(L"caf\u00e9 \u20ac"), "caf\xe9 \x80");

    for (const std::wstring text : {L"\u4e2d", L"ok\u0141"}) // not in Windows-1252: no substitute
        try
        {
            kiv::wideToAnsi(text);
            // Reached only when nothing was thrown. It records a failure without throwing, so the
            // handler below cannot swallow it.
            ADD_FAILURE() << "converted";
        }
        catch (const kiv::SysError& e)
        {
            // Position 0 means that the message begins with this text.
            EXPECT_EQ(e.toString().find(L"Conversion failed. [iconv("), 0u) << e.toString();
            EXPECT_NE(e.toString().find(L"UTF-8 -> WINDOWS-1252)]"), std::wstring::npos);
        }

    // The new set applies from the next call on: the letter refused above now converts to one
    // byte.
    kiv::setLegacyCharset("ISO-8859-2");
    EXPECT_EQ(kiv::wideToAnsi(L"ok\u0141"), "ok\xa3");
    // An unknown name is accepted here and fails only at the conversion, even for plain ASCII
    // text.
    kiv::setLegacyCharset("NO-SUCH-CHARSET");
    try
    {
        kiv::wideToAnsi(L"x");
        ADD_FAILURE() << "converted";
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_NE(e.toString().find(L"EINVAL"), std::wstring::npos) << e.toString();
    }
    // Later tests in the same process, and a repeated run of this one, expect the default set.
    kiv::setLegacyCharset("WINDOWS-1252");
}

TEST(RemoteHelpers, protocolErrorsCarryTheirCode)
{
    try
    {
        // Thrown as the FTP type and caught as its base, to show that text and code both survive
        // there.
        throw SysErrorFtpProtocol(L"550 No such file", 550);
    }
    catch (const SysErrorProtocol& e) // caught as a SysError by callers that need no code
    {
        EXPECT_EQ(e.toString(), L"550 No such file");
        EXPECT_EQ(e.getCode(), 550);
    }
    EXPECT_EQ(SysErrorSftpProtocol(L"no such file", 2).getCode(), 2);
}

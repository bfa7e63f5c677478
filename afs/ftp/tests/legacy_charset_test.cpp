/*
 * Checks the conversions to and from the legacy character set, where text without a counterpart
 * must raise kiv::SysError. The set is state shared by both tests: each asserts WINDOWS-1252
 * before it converts, so the first, which switches sets, must put it back at its end.
 */
#include "afs/ftp/legacy_charset.h"

#include "kiv/sys_error.h"

#include <gtest/gtest.h>

using namespace mrq;

TEST(LegacyCharset, wideToAnsiFailsOnCharactersTheSetLacks)
{
    ASSERT_EQ(getLegacyCharset(), "WINDOWS-1252");
    EXPECT_EQ(wideToAnsi(L""), "");
    EXPECT_EQ(wideToAnsi(L"caf\u00e9 \u20ac"), "caf\xe9 \x80");

    // The second text starts with characters that do convert: one bad character fails the whole
    // text.
    for (const std::wstring text : {L"\u4e2d", L"ok\u0141"}) // not in Windows-1252: no substitute
        try
        {
            wideToAnsi(text);
            ADD_FAILURE() << "converted";
        }
        catch (const kiv::SysError& e)
        {
            EXPECT_EQ(e.toString().find(L"Conversion failed. [iconv("), 0u) << e.toString();
            EXPECT_NE(e.toString().find(L"UTF-8 -> WINDOWS-1252)]"), std::wstring::npos);
        }

    setLegacyCharset("ISO-8859-2");
    EXPECT_EQ(wideToAnsi(L"ok\u0141"), "ok\xa3");
    // Setting an unknown name does not throw; the error comes with the next conversion.
    setLegacyCharset("NO-SUCH-CHARSET");
    try
    {
        wideToAnsi(L"x");
        ADD_FAILURE() << "converted";
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_NE(e.toString().find(L"EINVAL"), std::wstring::npos) << e.toString();
    }
    setLegacyCharset("WINDOWS-1252");
}

TEST(LegacyCharset, ansiToUtf8FailsOnBytesTheSetLeavesUndefined)
{
    ASSERT_EQ(getLegacyCharset(), "WINDOWS-1252");
    EXPECT_EQ(ansiToUtf8(""), "");
    EXPECT_EQ(ansiToUtf8("caf\xe9 \x80"), "caf\xc3\xa9 \xe2\x82\xac");
    try
    {
        ansiToUtf8("a\x81"); // undefined in Windows-1252
        ADD_FAILURE() << "converted";
    }
    catch (const kiv::SysError& e)
    {
        EXPECT_EQ(e.toString().find(L"Conversion failed. [iconv("), 0u) << e.toString();
        EXPECT_NE(e.toString().find(L"WINDOWS-1252 -> UTF-8)]"), std::wstring::npos);
    }
}

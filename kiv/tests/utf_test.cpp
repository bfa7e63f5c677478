/*
 * Checks the conversions between UTF-8, UTF-16 and wide text, from single code points up to whole
 * strings. The code point encoders append to a buffer, utfConvert turns one text type into
 * another, and appendUtf8AsWide is measured against utfConvert, so a wrong utfConvert would
 * mislead that test too. Malformed input is expected to give U+FFFD when it is decoded, but to
 * pass unchanged between byte strings. The expected wide strings hold one code point per wchar_t,
 * which needs a 32-bit wchar_t as on Linux.
 */
#include "kiv/path_string.h"
#include "kiv/utf.h"
#include "kiv/utf8_to_wide.h"

#include <gtest/gtest.h>

#include <string>

using namespace kiv;

TEST(Utf, InvalidUtf8BecomesReplacementOnlyInDisplayConversions)
{
    const PathString rawName("caf\xE9-\xC3\xA4"); // a Latin-1 byte beside valid UTF-8

    // Between byte strings nothing is decoded: the name bytes survive.
    EXPECT_EQ(utfConvert<std::string>(rawName), std::string("caf\xE9-\xC3\xA4"));
    EXPECT_EQ(utfConvert<PathString>(std::string("caf\xE9")), PathString("caf\xE9"));
    // The view has an explicit length, so the NUL inside counts and the result must not stop at 1.
    EXPECT_EQ(utfConvert<PathString>(std::string_view("a\0b", 3)).length(), 3u);
    // Converting to the same type has to hand on the buffer instead of copying the text.
    EXPECT_TRUE(utfConvert<PathString>(rawName).sharesBufferWith(rawName));

    // For display the invalid byte becomes U+FFFD, the valid sequence its code point.
    EXPECT_EQ(utfConvert<std::wstring>(rawName), L"caf\uFFFD-\u00E4");
    // E9 would open a three-byte sequence, but '-' is no continuation byte: only E9 is replaced
    // and the '-' after it is kept.
    EXPECT_EQ(utfConvert<std::u16string>(rawName), u"caf\uFFFD-\u00E4");
}

TEST(Utf, ConversionsAcrossAllTextTypes)
{
    // Five code points of 1, 2, 3, 4 and 1 bytes, so each UTF-8 length occurs; in UTF-16 the emoji
    // takes two units, which makes six.
    const std::string utf8 = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z"; // A ä € 😀 z
    const std::wstring utf32 = L"A\u00E4\u20AC\U0001F600z";
    const std::u16string utf16 = u"A\u00E4\u20AC\U0001F600z";

    EXPECT_EQ(utfConvert<std::wstring>(utf8), utf32);
    EXPECT_EQ(utfConvert<std::wstring>(utf8.c_str()), utf32);
    // A named pointer is an lvalue, unlike the c_str() result passed above, and a template may
    // deduce a different type for it.
    const char* pointer = utf8.c_str();
    EXPECT_EQ(utfConvert<std::wstring>(pointer), utf32);
    EXPECT_EQ(utfConvert<std::wstring>(std::string_view(utf8)), utf32);
    EXPECT_EQ(utfConvert<std::wstring>(PathString(utf8.c_str())), utf32);

    EXPECT_EQ(utfConvert<std::string>(utf32), utf8);
    EXPECT_EQ(utfConvert<std::string>(std::wstring_view(utf32)), utf8);
    EXPECT_EQ(utfConvert<std::string>(utf32.c_str()), utf8);
    EXPECT_EQ(utfConvert<PathString>(utf32), PathString(utf8.c_str()));
    EXPECT_EQ(utfConvert<Kivbase<wchar_t>>(utf8), Kivbase<wchar_t>(utf32.c_str()));

    EXPECT_EQ(utfConvert<std::u16string>(utf8), utf16);
    EXPECT_EQ(utfConvert<std::u16string>(utf32), utf16);
    EXPECT_EQ(utfConvert<std::string>(utf16), utf8);
    EXPECT_EQ(utfConvert<std::wstring>(utf16), utf32);

    EXPECT_EQ(utfConvert<std::wstring>(std::string()), L"");
    EXPECT_EQ(utfConvert<std::string>(L"plain ascii"), "plain ascii");
}

TEST(Utf, WideUnitsThatAreNoCodePointsBecomeReplacement)
{
    // A surrogate, the first value past U+10FFFF and -1 must each give exactly one U+FFFD, with
    // 'a' and 'b' untouched around them.
    std::wstring wide = L"a";
    wide += static_cast<wchar_t>(0xD800);
    wide += static_cast<wchar_t>(0x110000);
    wide += static_cast<wchar_t>(-1);
    wide += L'b';
    // The literal is split before "b" because a hex escape takes in all hex digits that follow:
    // "\xBDb" would be read as one number.
    EXPECT_EQ(utfConvert<std::string>(wide), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    EXPECT_EQ(utfConvert<std::u16string>(wide), u"a\uFFFD\uFFFD\uFFFDb");
}

TEST(Utf, EncodersReplaceWhatIsNoCodePoint)
{
    // The rows sit where the encoded length changes (0x80, 0x800, 0x10000) and around the
    // surrogates. For 0x10FFFF, subtracting 0x10000 leaves 0xFFFFF; its upper and lower ten bits
    // are both 0x3FF, giving DBFF and DFFF.
    const struct { CodePoint cp; const char* utf8; std::u16string utf16; } cases[] = {
        {0x7F, "\x7F", u"\x7F"},
        {0x80, "\xC2\x80", u"\x80"},
        {0x7FF, "\xDF\xBF", u"\x7FF"},
        {0x800, "\xE0\xA0\x80", u"\x800"},
        {0xD7FF, "\xED\x9F\xBF", u"\xD7FF"},
        {0xD800, "\xEF\xBF\xBD", u"\xFFFD"},
        {0xDFFF, "\xEF\xBF\xBD", u"\xFFFD"},
        {0xFFFF, "\xEF\xBF\xBF", u"\xFFFF"},
        {0x10000, "\xF0\x90\x80\x80", u"\xD800\xDC00"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {0x110000, "\xEF\xBF\xBD", u"\xFFFD"},
    };
    for (const auto& c : cases)
    {
        // The encoders append, so each row needs fresh buffers.
        std::string bytes;
        codePointToUtf8(c.cp, bytes);
        EXPECT_EQ(bytes, c.utf8) << std::hex << c.cp;
        PathString path;
        codePointToUtf8(c.cp, path);
        EXPECT_EQ(path, c.utf8) << std::hex << c.cp;
        std::u16string units;
        codePointToUtf16(c.cp, units);
        EXPECT_EQ(units, c.utf16) << std::hex << c.cp;
    }
}

TEST(Utf, EveryCodePointRoundTrips)
{
    std::string utf8;
    std::u16string utf16;
    std::wstring utf32;
    std::string withoutReplacement;
    // Surrogates are left out because the encoders replace them, so they could not come back as
    // themselves. Code point 0 is included, so the texts begin with a NUL and the conversions must
    // go by length.
    for (CodePoint cp = 0; cp <= MAX_CODE_POINT; ++cp)
        if (!isSurrogate(cp))
        {
            // isValidUtf8 is expected to answer false for a text that contains U+FFFD, even
            // properly encoded, so a second text is built without it.
            if (cp != REPLACEMENT_CHAR)
                codePointToUtf8(cp, withoutReplacement);
            codePointToUtf8(cp, utf8);
            codePointToUtf16(cp, utf16);
            utf32 += static_cast<wchar_t>(cp);
        }
    EXPECT_EQ(utfConvert<std::wstring>(utf8), utf32);
    EXPECT_EQ(utfConvert<std::wstring>(utf16), utf32);
    EXPECT_EQ(utfConvert<std::string>(utf32), utf8);
    EXPECT_EQ(utfConvert<std::u16string>(utf32), utf16);
    EXPECT_TRUE(isValidUtf8(withoutReplacement));
    EXPECT_FALSE(isValidUtf8(utf8));
}

// Appended in place, a text reads as the whole conversion gives it: every kind of sequence, valid and
// malformed, at every place of a text, before, inside and after runs of ASCII of every length.
TEST(Utf, AppendedUtf8ReadsAsTheConversionAnywhereInAText)
{
    // Beside valid sequences there are overlong forms (C0 80, E0 9F BF), a surrogate (ED A0 80), a
    // value past U+10FFFF (F4 90 80 80), stray bytes and sequences cut short.
    const std::string pieces[] = {
        "", "\xC3\xA4", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3", "\x80", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80",
        "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF", "\xE2\x82", "\xE2\x82" "A", "\xF0\x9F\x98", "\xEF\xBF\xBD",
        "\xE0\xA4\xB9\xE0\xA4\xBF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\xE2\x82\xAC", "\\/.", "\xE1\x80\x80",
        "\xEE\x80\x80", "\xEF\xBF\xBF", "\xED\x9F\xBF", "\xE0\xA0\x80", "\xE0\x9F\xBF", "\xDF\xBF", "\xC2\x80", "\xC2" "a",
        "\xE6\x96\x87\xE4\xBB\xB6 \xC3\xA9t\xC3\xA9",
    };
    // Runs of 0 to 17 letters put the piece on both sides of offsets 8 and 16, where code that
    // takes ASCII in blocks would switch to single bytes.
    for (const std::string& piece : pieces)
        for (size_t before = 0; before <= 17; ++before)
            for (size_t after = 0; after <= 17; ++after)
            {
                const std::string text = std::string(before, 'a') + piece + std::string(after, 'b');
                std::wstring target = L"kept ";
                appendUtf8AsWide(text, target);
                EXPECT_EQ(target, L"kept " + utfConvert<std::wstring>(text)) << before << " " << after;
            }

    // Shrinking from 40 to 3 keeps the larger capacity, so appending nothing must leave the length
    // at 3 and not bring old characters back.
    std::wstring target(40, L'x');
    target.resize(3);
    appendUtf8AsWide("", target);
    EXPECT_EQ(target, L"xxx");
}

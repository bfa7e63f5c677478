/*
 * Checks the text helpers for decoding, number text, trimming, replacing, splitting and ASCII
 * comparison, mainly at their edges. The functions in the unnamed namespace turn results into
 * plain text, so one table of lambdas and expected strings can hold cases of many types.
 * Properties of single characters are checked by loops over the 256 byte values, against an
 * expectation worked out in the test. Two further tests look at what text alone cannot show:
 * whether a buffer stays shared and whether memory is allocated.
 */
#include "kiv/path_string.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace kiv;

namespace
{
// Code points as hex words: "FFFD 41".
std::string codePointsOf(std::vector<CodePoint> cps)
{
    std::string out;
    for (CodePoint cp : cps)
    {
        // The space goes in front of each code point but the first, so the text has none at its
        // end and an empty list gives an empty text.
        if (!out.empty())
            out += ' ';
        out += printNumber<std::string>("%X", cp);
    }
    return out;
}

std::string decodeUtf8(std::string_view bytes)
{
    std::vector<CodePoint> cps;
    Utf8Decoder decoder(bytes);
    // The loop ends on an empty result and not on the value 0, so a decoded U+0000 would be listed
    // like any other code point.
    while (auto cp = decoder.getNext())
        cps.push_back(*cp);
    return codePointsOf(cps);
}

std::string decodeUtf16(std::u16string_view units)
{
    std::vector<CodePoint> cps;
    Utf16Decoder decoder(units);
    while (auto cp = decoder.getNext())
        cps.push_back(*cp);
    return codePointsOf(cps);
}

// Wide results pass through UTF-8 so that they fit the table's std::string column; U+00A0, for
// example, appears there as the bytes C2 A0.
std::string narrow(std::wstring_view text) { return utfConvert<std::string>(text); }

std::string joinParts(std::string_view text, char separator)
{
    std::string out;
    // The brackets make empty parts visible: "a,b," gives "[a][b][]", and an empty text still
    // gives one part, "[]".
    split(text, separator, [&](std::string_view part) { out += "[" + std::string(part) + "]"; });
    return out;
}
}

// The corner cases of decoding, number text, trimming, replacing, splitting and comparison; each
// result is rendered as text so that one table holds them all.
TEST(TextUtilities, EdgeCases)
{
    // Some literals are split, as in "\xE2\x82" "A", because a hex escape takes in every hex digit
    // that follows it: written in one piece, the A would become part of the escape. The decoding
    // rows also fix how much one error consumes. E2 82 before an A is one cut-off sequence and
    // gives a single FFFD, while F8 FF gives two, one for each byte.
    const struct
    {
        // Printed when a row fails, as the lambda itself cannot be shown.
        const char* what;
        // Deferring the call lets rows with different argument and result types share one
        // signature. Boolean results go through std::to_string and read "0" or "1"; comparison
        // results are pinned to exactly -1, 0 or 1, not just to their sign.
        std::function<std::string()> actual;
        // Some expected values follow from arithmetic. 4294967297 is 2^32 + 1, so it wraps to 1 in
        // 32 bits. Printable ASCII has 95 characters, from 32 to 126, so a rotation by 95 * 3 + 1
        // acts like one by 1: 'H' becomes 'I', '~' wraps to a space, and the line feed and byte
        // 0x80 stay as they are. Replacing "aa" in "aaa" takes the leftmost match and goes on
        // behind it, which leaves "ba".
        std::string expected;
    } cases[] = {
        {"lead byte C3 at the end", [] { return decodeUtf8("\xC3"); }, "FFFD"},
        {"E2 82 then A: both bytes consumed together", [] { return decodeUtf8("\xE2\x82" "A"); }, "FFFD 41"},
        {"overlong C0 80", [] { return decodeUtf8("\xC0\x80"); }, "FFFD"},
        {"encoded surrogate ED A0 80", [] { return decodeUtf8("\xED\xA0\x80"); }, "FFFD"},
        {"above U+10FFFF: F4 90 80 80", [] { return decodeUtf8("\xF4\x90\x80\x80"); }, "FFFD"},
        {"lone continuation byte consumes one byte", [] { return decodeUtf8("\x80" "A"); }, "FFFD 41"},
        {"lead byte F8 and above", [] { return decodeUtf8("\xF8\xFF"); }, "FFFD FFFD"},
        {"valid two, three and four bytes", [] { return decodeUtf8("\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"); }, "E4 20AC 1F600"},
        {"UTF-16 high surrogate before a letter", [] { return decodeUtf16(u"\xD800" u"A"); }, "FFFD 41"},
        {"UTF-16 lone low surrogate", [] { return decodeUtf16(u"\xDC00"); }, "FFFD"},
        {"UTF-16 high surrogate at the end", [] { return decodeUtf16(u"A\xDBFF"); }, "41 FFFD"},
        {"UTF-16 pair", [] { return decodeUtf16(u"\xD83D\xDE00"); }, "1F600"},
        {"isValidUtf8 of an encoded U+FFFD", [] { return std::to_string(isValidUtf8("ok\xEF\xBF\xBD")); }, "0"},
        {"isValidUtf8 of valid text", [] { return std::to_string(isValidUtf8("\xC3\xA4 ok")); }, "1"},
        {"isValidUtf8 of empty text", [] { return std::to_string(isValidUtf8("")); }, "1"},
        {"numberTo of INT_MIN", [] { return numberTo<std::string>(INT32_MIN); }, "-2147483648"},
        {"numberTo of INT64_MIN", [] { return narrow(numberTo<std::wstring>(INT64_MIN)); }, "-9223372036854775808"},
        {"numberTo of UINT64_MAX", [] { return narrow(numberTo<std::wstring>(UINT64_MAX)); }, "18446744073709551615"},
        {"numberTo of 0", [] { return numberTo<std::string>(0); }, "0"},
        {"numberTo into a Kivbase", [] { return narrow(numberTo<Kivbase<wchar_t>>(4294967295u).view()); }, "4294967295"},
        {"stringTo of white space, plus and 12ab", [] { return std::to_string(stringTo<int>(L" \t+12ab")); }, "12"},
        {"stringTo of letters", [] { return std::to_string(stringTo<int>(std::wstring(L"abc"))); }, "0"},
        {"stringTo of -0", [] { return std::to_string(stringTo<int>(std::wstring_view(L"-0"))); }, "0"},
        {"stringTo of a negative 64-bit number", [] { return std::to_string(stringTo<int64_t>(std::string("-9223372036854775808"))); }, "-9223372036854775808"},
        {"stringTo wraps in the result's width", [] { return std::to_string(stringTo<int32_t>(std::string("4294967297"))); }, "1"},
        {"trimCopy of white space only", [] { return narrow(trimCopy(std::wstring(L" \t\r\n\v\f"))); }, ""},
        {"no-break space is not trimmed", [] { return narrow(trimCopy(std::wstring(L"\u00A0x\u00A0 "))); }, "\xC2\xA0x\xC2\xA0"},
        {"trimCopy of a view", [] { return std::string(trimCopy(std::string_view("  a b  "))); }, "a b"},
        {"replace aa by b in aaa", [] { return replaceCopy(std::string("aaa"), "aa", std::string("b")); }, "ba"},
        {"replace never searches inserted text", [] { return replaceCopy(std::string("ab"), "a", "aa"); }, "aab"},
        {"replace with an empty old term", [] { return replaceCopy(std::string("abc"), "", "x"); }, "abc"},
        {"replace one character by one", [] { return replaceCopy(std::string("a/b/c"), '/', '\\'); }, "a\\b\\c"},
        {"replace a character by a text", [] { return replaceCopy(std::string("a-b"), '-', "--"); }, "a--b"},
        {"split with a trailing separator", [] { return joinParts("a,b,", ','); }, "[a][b][]"},
        {"split of an empty text", [] { return joinParts("", ','); }, "[]"},
        {"split of separators only", [] { return joinParts(",,", ','); }, "[][][]"},
        {"printNumber output of 128 characters", [] { return narrow(printNumber<std::wstring>(L"%0128d", 1)); }, ""},
        {"printNumber output of 127 characters", [] { return std::to_string(printNumber<std::wstring>(L"%0127d", 1).size()); }, "127"},
        {"byte printNumber output of 128 characters", [] { return printNumber<std::string>("%0128d", 1); }, ""},
        {"printNumber %x of 255", [] { return printNumber<std::string>("%x", 255u); }, "ff"},
        {"printNumber %x of 0x80000001", [] { return printNumber<std::string>("%x", 0x80000001u); }, "80000001"},
        {"printNumber %x of 0", [] { return printNumber<std::string>("%x", 0u); }, "0"},
        {"printNumber %.2f of a double", [] { return printNumber<std::string>("%.2f", 9.994); }, "9.99"},
        {"afterLast at '-'", [] { return std::string(afterLast("ecdsa-sha2-nistp256", '-')); }, "nistp256"},
        {"afterLast without the character", [] { return std::string(afterLast("abc", '-')); }, ""},
        {"afterLast when the character ends the text", [] { return std::string(afterLast("abc-", '-')); }, ""},
        {"afterFirst", [] { return std::string(afterFirst(std::string("a=b=c"), '=', IfNotFoundReturn::none)); }, "b=c"},
        {"afterFirst not found, none", [] { return std::string(afterFirst("abc", '=', IfNotFoundReturn::none)); }, ""},
        {"afterFirst not found, all", [] { return std::string(afterFirst("abc", '=', IfNotFoundReturn::all)); }, "abc"},
        {"compareAsciiNoCase u\"FAT32\" vs bytes fat32", [] { return std::to_string(compareAsciiNoCase(u"FAT32", "fat32", 5)); }, "0"},
        {"compareAsciiNoCase abc vs abd", [] { return std::to_string(compareAsciiNoCase("abc", "abd", 3)); }, "-1"},
        {"compareAsciiNoCase folds no letter beyond ASCII", [] { return std::to_string(compareAsciiNoCase(L"\u00C4", L"\u00E4", 1)); }, "-1"},
        {"compareAsciiNoCase byte 0xC4 equals wide U+00C4", [] { return std::to_string(compareAsciiNoCase(L"\u00C4", "\xC4", 1)); }, "0"},
        {"compareAsciiNoCase byte 0xE4 is above 'Z'", [] { return std::to_string(compareAsciiNoCase("\xE4", "Z", 1)); }, "1"},
        {"equalAsciiNoCase needs equal lengths", [] { return std::to_string(equalAsciiNoCase(std::wstring(L"Jan"), "JANUARY")); }, "0"},
        {"equalAsciiNoCase of a month name", [] { return std::to_string(equalAsciiNoCase(std::wstring(L"Jan"), "jAN")); }, "1"},
        {"isDigitString of an empty range", [] { return std::to_string(isDigitString("")); }, "1"},
        {"isDigitString with a sign", [] { return std::to_string(isDigitString("-1")); }, "0"},
        {"rotatePrintableAscii wraps at '~'", [] { return rotatePrintableAscii("az~", 1); }, "b{ "},
        {"rotatePrintableAscii with a negative shift", [] { return rotatePrintableAscii("b{ ", -1); }, "az~"},
        {"rotatePrintableAscii by a multiple of 95 and more", [] { return rotatePrintableAscii("Hi\n\x80", 95 * 3 + 1); }, "Ij\n\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual(), c.expected) << c.what;
}

TEST(TextUtilities, WhiteSpaceIsSpaceAndTabToCarriageReturnOnly)
{
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int ch = 0; ch < 256; ++ch)
    {
        const bool expected = ch == ' ' || (ch >= 9 && ch <= 13);
        // From 128 on the cast gives a negative value where char is signed; such bytes must not
        // count as white space either.
        EXPECT_EQ(isWhiteSpace(static_cast<char>(ch)), expected) << ch;
        EXPECT_EQ(isWhiteSpace(static_cast<wchar_t>(ch)), expected) << ch;
    }
    // U+2003 is a space in Unicode, but only the six ASCII characters count here.
    EXPECT_FALSE(isWhiteSpace(L'\u2003'));
}

TEST(TextUtilities, HexDigitsReadInEitherCaseAndWriteInUpperCase)
{
    const std::string digits = "0123456789abcdef";
    for (int ch = 0; ch < 256; ++ch)
    {
        // Upper-case letters are folded by hand before the search, so the expectation does not
        // lean on the case functions tested elsewhere. For 'B' (66) the search is for 98, 'b',
        // found at position 11. The byte 0 is not found, because find does not look at the
        // string's terminator.
        const size_t pos = digits.find(static_cast<char>(ch >= 'A' && ch <= 'F' ? ch + ('a' - 'A') : ch));
        const int expected = pos == std::string::npos ? -1 : static_cast<int>(pos);
        EXPECT_EQ(hexDigitValue(static_cast<char>(ch)), expected) << ch;
        EXPECT_EQ(isHexDigit(static_cast<char>(ch)), expected >= 0) << ch;

        std::string text;
        appendHexByte(text, static_cast<unsigned char>(ch));
        // An assertion that ends the test, because the next check reads text[0] and text[1].
        ASSERT_EQ(text.size(), 2u);
        // The high digit comes first: 0xA5 is written as "A5" and read back as 10 * 16 + 5 = 165.
        EXPECT_EQ(hexDigitValue(text[0]) * 16 + hexDigitValue(text[1]), ch) << text;
        EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos) << text; // upper case
    }
}

TEST(TextUtilities, AsciiCaseMapsOnlyTheLatinLetters)
{
    for (int ch = 0; ch < 256; ++ch)
    {
        const char c = static_cast<char>(ch);
        // The two cases of a Latin letter lie 32 apart in ASCII, 'A' being 65 and 'a' 97. Bytes
        // outside the letters, those above 127 included, must come back unchanged.
        EXPECT_EQ(asciiToLower(c), ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : c) << ch;
        EXPECT_EQ(asciiToUpper(c), ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : c) << ch;
    }
}

TEST(TextUtilities, NumberTextRoundTripsAtTheLimits)
{
    // INT64_MIN has no positive counterpart in 64 bits, so a conversion that simply negates the
    // number first would overflow there. 9 and 10 sit on either side of the step from one digit to
    // two.
    for (int64_t n : {INT64_MIN, INT64_MIN + 1, int64_t{-1}, int64_t{0}, int64_t{9}, int64_t{10}, INT64_MAX})
        EXPECT_EQ(stringTo<int64_t>(numberTo<std::string>(n)), n);
    for (int32_t n : {INT32_MIN, -10, 0, 7, INT32_MAX})
    {
        EXPECT_EQ(stringTo<int32_t>(numberTo<std::wstring>(n)), n);
        // A round trip alone would also pass if both directions shared a mistake, so the text is
        // compared with the standard library's as well.
        EXPECT_EQ(numberTo<std::wstring>(n), std::to_wstring(n));
    }
}

TEST(TextUtilities, KivbaseStaysSharedWhenNothingChanges)
{
    const Kivbase<wchar_t> original(L"no blanks");
    const Kivbase<wchar_t> trimmed = trimCopy(original);
    // Equal text would not be enough here: with nothing to trim, the result must use the very same
    // buffer and not a copy of it.
    EXPECT_TRUE(trimmed.sharesBufferWith(original));

    Kivbase<wchar_t> copy = original;
    // Neither the text nor the character occurs in the string, so both forms of replace must leave
    // the buffer shared.
    replace(copy, L"xyz", L"abc");
    replace(copy, L'q', L'r');
    EXPECT_TRUE(copy.sharesBufferWith(original));

    // A change unshares and leaves the other holder untouched.
    replace(copy, L' ', L'_');
    EXPECT_EQ(copy, L"no_blanks");
    EXPECT_EQ(original, L"no blanks");
    // The new text is longer than the old one, so this covers growth, while the replacement before
    // it kept the length.
    replace(copy, L"_", L"--");
    EXPECT_EQ(copy, L"no--blanks");

    const Kivbase<wchar_t> padded(L"  x ");
    EXPECT_EQ(trimCopy(padded), L"x");
    // Trimming a copy must not shorten the buffer that the original still holds.
    EXPECT_EQ(padded, L"  x ");
}

TEST(TextUtilities, TrimInPlace)
{
    const struct { const wchar_t* in; const wchar_t* out; } cases[] = {
        {L"", L""}, {L"   ", L""}, {L"a", L"a"}, {L" a", L"a"}, {L"a  ", L"a"}, {L"\t a b \n", L"a b"},
    };
    for (const auto& c : cases)
    {
        std::wstring s = c.in;
        trim(s);
        EXPECT_EQ(s, c.out) << c.in;
        // The same cases run on PathString, whose characters are bytes, so input and expectation
        // are converted from the wide table.
        PathString p = utfConvert<PathString>(std::wstring_view(c.in));
        trim(p);
        EXPECT_EQ(p, utfConvert<std::string>(std::wstring_view(c.out)).c_str());
    }
}

TEST(TextUtilities, ReplaceOneCharacterByOneAllocatesNothingOnAnUnsharedString)
{
    // 100 characters are too many for the small buffer inside a std::string, so a hidden temporary
    // copy would need the heap and raise the count.
    std::string text(100, 'a');
    // Read after the string is built, so that the string's own allocation is not counted.
    const uint64_t before = impl::threadAllocationCount();
    replace(text, 'a', 'b');
    EXPECT_EQ(impl::threadAllocationCount(), before);
    EXPECT_EQ(text, std::string(100, 'b'));
}

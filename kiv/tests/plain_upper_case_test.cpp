#include "kiv/plain_upper_case.h"

#include "kiv/unicode_compare.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

using kiv::CodePoint;
using kiv::Utf8String;

namespace
{
Utf8String utf8Of(std::u32string_view text)
{
    Utf8String utf8;
    for (const char32_t ch : text)
        kiv::codePointToUtf8(static_cast<CodePoint>(ch), utf8);
    return utf8;
}

// The text upper-cased one code point at a time; none when it is not plain. Runs must agree: of each
// code point alone after the text before it, and of the whole text.
std::optional<std::u32string> plainUpperOf(std::u32string_view text)
{
    std::optional<std::u32string> upper = std::u32string();
    std::u32string run(text.size(), U'\0');
    const auto store = [&](size_t i, CodePoint cp) { run[i] = static_cast<char32_t>(cp); };
    for (size_t i = 0; i < text.size() && upper; ++i)
    {
        const CodePoint cp = kiv::plainUpperCaseAt(text, i);
        const bool runPlain = kiv::plainUpperCaseRun(text, i, 1, store);
        EXPECT_EQ(runPlain, cp != kiv::NOT_PLAIN) << utf8Of(text).view() << " at " << i;
        if (cp == kiv::NOT_PLAIN)
            upper.reset();
        else
        {
            EXPECT_EQ(run[i], static_cast<char32_t>(cp)) << utf8Of(text).view() << " at " << i;
            *upper += static_cast<char32_t>(cp);
        }
    }
    run.assign(text.size(), U'\0');
    const bool runPlain = kiv::plainUpperCaseRun(text, 0, text.size(), store);
    EXPECT_EQ(runPlain, upper.has_value()) << utf8Of(text).view();
    if (upper && runPlain)
    {
        EXPECT_EQ(run, *upper) << utf8Of(text).view();
    }
    return upper;
}}

// First in this file, so that no test before it has built the blocks of these scripts: a run whose code
// points come from blocks not built yet builds them and upper-cases each code point as the key, whichever
// of them comes first.
TEST(PlainUpperCase, aRunBuildsTheBlocksItNeeds)
{
    const std::u32string texts[] = {
        U"\u0535\u0580\u0587\u0561\u0576 \u0574\u0561\u0575\u0580",  // Armenian
        U"\u10D7\u10D1\u10D8\u10DA\u10D8\u10E1\u10D8 x",          // Georgian
        U"\uAB8F\uAB74\uAB8E\u13A0 \u13A1",                     // Cherokee, lower case far from upper
        U"\u2C30\u2C31\u2C32\u2C00 \u2D00\u2D01",               // Glagolitic and old Georgian
    };
    for (const std::u32string& text : texts)
    {
        std::u32string upper(text.size(), U'\0');
        ASSERT_TRUE(kiv::plainUpperCaseRun(std::u32string_view(text), 0, text.size(),
                                           [&](size_t i, CodePoint cp) { upper[i] = static_cast<char32_t>(cp); }))
            << utf8Of(text).view();
        EXPECT_EQ(utf8Of(upper), kiv::getUpperCase(utf8Of(text))) << utf8Of(text).view();
    }
}

// The table is built from character properties, the key by normalising and mapping: for each code point
// that the table calls plain, both must give the same, and the code point alone is in normal form C.
TEST(PlainUpperCase, everyPlainCodePointUpperCasesAsTheKey)
{
    size_t plainCount = 0;
    for (CodePoint cp = 0; cp <= kiv::MAX_CODE_POINT; ++cp)
    {
        const std::u32string text(1, static_cast<char32_t>(cp));
        const std::optional<std::u32string> upper = plainUpperOf(text);
        if (!upper)
            continue;
        ++plainCount;
        const Utf8String utf8 = utf8Of(text);
        ASSERT_EQ(kiv::getUnicodeNormalForm(kiv::replaceInvalidCodePoints(utf8)), utf8) << "U+" << std::hex << cp;
        ASSERT_EQ(kiv::getUpperCase(utf8), utf8Of(*upper)) << "U+" << std::hex << cp;
    }
    EXPECT_GT(plainCount, 1'000'000u); // unassigned code points are plain too: nothing composes with them
}

TEST(PlainUpperCase, plainTextsAreTheirOwnNormalForm)
{
    const struct
    {
        std::u32string text;
        bool plain;
    } cases[] = {
        {U"\u00E9t\u00E9 \u0391\u03B8\u03AE\u03BD\u03B1 \u5317\u4EAC \uC11C\uC6B8 \U0001F600 \U00010428", true},
        {U"\u05E9\u05B8\u05C1 \u0939\u093F\u0928\u094D\u0926\u0940 \u0E2A\u0E38\u0E02", true}, // marks in canonical order
        {U"\u05E9\u05C1\u05B8", false},                                                  // out of order
        {U"e\u0301", false},                                                             // composes
        {U"\u1100\u1161", false},                                                        // jamo compose
        {U"\uAC00\u11A8", false},                                                        // and syllables with jamo
        {U"\uAC01\u11A8", true},
        {U"\u0928\u093C", false},                                                        // the nukta composes here
        {U"\u092B\u093C \u0B95\u0BBE", true},                                           // but not here
        {U"\u0BC6\u0BBE", false},
        {U"\u1EA1\u0302", false},                                                        // a composite composes further
        {U"\u00E9\u0323", false}, // the dot below goes before the accent of the e's form D
        {U"\u0301\u0301", false}, // nothing before the first accent to tell whether it composes
        {U"\u2126", false},                                                              // maps to another
        {U"a\uFDD0", false},                                                             // no character
        {U"\uFFFD", true},
        {std::u32string{U'a', static_cast<char32_t>(0xD800)}, false},
        {std::u32string{U'a', static_cast<char32_t>(0x110000)}, false},
    };
    for (const auto& c : cases)
    {
        const std::optional<std::u32string> upper = plainUpperOf(c.text);
        EXPECT_EQ(upper.has_value(), c.plain) << utf8Of(c.text).view();
        if (upper)
        {
            EXPECT_EQ(kiv::getUnicodeNormalForm(utf8Of(c.text)), utf8Of(c.text));
            EXPECT_EQ(kiv::getUpperCase(utf8Of(c.text)), utf8Of(*upper));
        }
    }
}

// A code point that may compose with the one before it: after every code point of the scripts that have
// such marks, plain only when the pair is in normal form C, and then upper-cased as the key.
TEST(PlainUpperCase, codePointsThatMayComposeAfterEveryStarter)
{
    std::u32string mayCompose;
    for (CodePoint cp = 0; cp <= kiv::MAX_CODE_POINT; ++cp)
        if (u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_NFC_QUICK_CHECK) == UNORM_MAYBE)
            mayCompose += static_cast<char32_t>(cp);
    ASSERT_GT(mayCompose.size(), 50u);

    size_t plainPairs = 0;
    for (const auto& [first, last] : {std::pair<CodePoint, CodePoint>{0x20, 0x2FFF}, {0xAC00, 0xAC40}, {0x1D100, 0x1D1FF}})
        for (CodePoint starter = first; starter <= last; ++starter)
            for (const char32_t mark : mayCompose)
            {
                const std::u32string text{static_cast<char32_t>(starter), mark};
                const std::optional<std::u32string> upper = plainUpperOf(text);
                if (!upper)
                    continue;
                ++plainPairs;
                const Utf8String utf8 = utf8Of(text);
                ASSERT_EQ(kiv::getUnicodeNormalForm(utf8), utf8) << "U+" << std::hex << starter << " U+" << static_cast<CodePoint>(mark);
                ASSERT_EQ(kiv::getUpperCase(utf8), utf8Of(*upper)) << "U+" << std::hex << starter << " U+" << static_cast<CodePoint>(mark);
            }
    EXPECT_GT(plainPairs, 100'000u);
}

// Every pair of code points that composes to one: a starter and what follows it, from the canonical
// decompositions of two code points (Hangul syllables with their jamo too). None is plain, so no starter
// that composes with a following code point is taken for one that composes with none.
TEST(PlainUpperCase, noPairThatComposesIsPlain)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* const nfc = unorm2_getNFCInstance(&status);
    ASSERT_TRUE(U_SUCCESS(status));
    size_t pairs = 0;
    for (CodePoint cp = 0; cp <= kiv::MAX_CODE_POINT; ++cp)
    {
        std::array<UChar, 8> utf16{};
        status = U_ZERO_ERROR;
        const int32_t length = unorm2_getRawDecomposition(nfc, static_cast<UChar32>(cp), utf16.data(), utf16.size(), &status);
        if (U_FAILURE(status) || length <= 0)
            continue;
        std::u32string decomposition;
        for (int32_t i = 0; i < length;)
        {
            UChar32 ch = 0;
            U16_NEXT(utf16.data(), i, length, ch);
            decomposition += static_cast<char32_t>(ch);
        }
        if (decomposition.size() != 2 ||
            kiv::composeCanonically(static_cast<CodePoint>(decomposition[0]), static_cast<CodePoint>(decomposition[1])) != cp)
            continue; // a singleton or a composition exclusion
        ++pairs;
        EXPECT_FALSE(plainUpperOf(decomposition)) << "U+" << std::hex << static_cast<CodePoint>(decomposition[0]) << " U+"
                                                  << static_cast<CodePoint>(decomposition[1]);
    }
    EXPECT_GT(pairs, 10'000u); // Hangul syllables alone give 11,172
}

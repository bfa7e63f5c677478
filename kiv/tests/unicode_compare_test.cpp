/*
 * Tests normalisation, upper-case keys and the two orderings of names on UTF-8 text that may
 * contain ill-formed bytes. The functions have to agree with each other: equal keys with
 * equalNoCase, a key built in parts with the key of the whole, and the ASCII shortcut of
 * compareNatural with the collator. Further tests watch the cost, by checking that unchanged text
 * keeps its buffer and that ASCII names do not raise the ICU call count. Results are compared as
 * hex bytes or as words, so that a failure can be read.
 */
#include "kiv/unicode_compare.h"

#include "kiv/sys_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using kiv::Utf8String;

namespace
{
// The loop variable is unsigned because a plain char may be negative from 0x80 up, and c >> 4
// would then index in front of the table. The byte C3 splits into 12 and 3 and prints as "C3".
std::string hex(std::string_view str)
{
    std::string out;
    for (unsigned char c : str)
    {
        static const char digits[] = "0123456789ABCDEF";
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Turns an ordering into a word that a failed expectation can show. Callers compare with
// EXPECT_STREQ, by content and not by pointer.
const char* name(std::weak_ordering order) { return order < 0 ? "less" : order > 0 ? "greater" : "equivalent"; }

// e with acute accent, composed and decomposed; A with diaeresis likewise
const char* const E_ACUTE = "\xC3\xA9";
const char* const E_ACUTE_NFD = "e\xCC\x81";
}

TEST(UnicodeCompare, NormalForms)
{
    // With formD false the text is composed, with true decomposed. Some literals are split because
    // \x takes in every hex digit that follows: "\x80e" would be read as one number, too large for
    // a char.
    const struct { const char* input; bool formD; const char* expected; } cases[] = {
        {"plain ascii", false, "plain ascii"},
        {E_ACUTE_NFD, false, E_ACUTE},
        {E_ACUTE, true, E_ACUTE_NFD},
        {"caf\xC3\xA9", false, "caf\xC3\xA9"},
        // ill-formed bytes stay verbatim and the runs around them are normalised on their own
        {"e\xCC\x81\xFF", false, "\xC3\xA9\xFF"},
        {"\xFF\xCC\x81", true, "\xFF\xCC\x81"},
        {"\xC3\xA9\xED\xA0\x80" "e\xCC\x81", false, "\xC3\xA9\xED\xA0\x80\xC3\xA9"}, // an encoded surrogate is ill-formed
        {"\xC3\xA9\xE2\x82", true, "e\xCC\x81\xE2\x82"},                           // truncated sequence at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(kiv::getUnicodeNormalForm(Utf8String(c.input), c.formD)), hex(c.expected)) << c.input;

    // Text already in the requested form must come back in the same buffer; equal contents alone
    // would not do. An ill-formed byte is no reason for a copy either.
    const Utf8String ascii("no change");
    EXPECT_TRUE(kiv::getUnicodeNormalForm(ascii).sharesBufferWith(ascii));
    const Utf8String composed("caf\xC3\xA9");
    EXPECT_TRUE(kiv::getUnicodeNormalForm(composed).sharesBufferWith(composed));
    const Utf8String withInvalid("caf\xC3\xA9\xFF");
    EXPECT_TRUE(kiv::getUnicodeNormalForm(withInvalid).sharesBufferWith(withInvalid));
}

TEST(UnicodeCompare, UpperCaseKeys)
{
    // A code point maps to a single other one or stays as it is, so sharp s does not become SS.
    const struct { const char* input; const char* expected; } cases[] = {
        {"", ""},
        {"abc_xyz", "ABC_XYZ"},
        {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"}, // sharp s has no simple upper case
        {"\xC3\xA4", "\xC3\x84"},                 // a with diaeresis
        {"a\xCC\x88", "\xC3\x84"},                // decomposed: composed first, then upper-cased
        {"\xC7\x86", "\xC7\x84"},                 // dz with caron: one-to-one
        {"\xC4\xB1", "I"},                        // dotless i
        {"\xCE\xB1\xCE\xB2\xCF\x82", "\xCE\x91\xCE\x92\xCE\xA3"}, // Greek, final sigma
        {"a\xFF" "b", "A\xFF" "B"},
        {"\xC3", "\xC3"},
        {"x\xE2\x82" "a", "X\xE2\x82" "A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(kiv::getUpperCase(Utf8String(c.input))), hex(c.expected)) << c.input;

    const Utf8String upper("ALREADY UPPER");
    EXPECT_TRUE(kiv::getUpperCase(upper).sharesBufferWith(upper));
    // Only a to z change here: the bytes C3 A4 pass through, where getUpperCase gives C3 84.
    EXPECT_EQ(kiv::toUpperAscii(Utf8String("a\xC3\xA4z")), "A\xC3\xA4Z");
}

// A scan keys each item by its folder's key plus the item's own: that must be the key of the whole path.
TEST(UnicodeCompare, UpperCaseKeyOfAPathBuiltFromItsParts)
{
    // Joining keys is right only if nothing reaches across the separator. A slash does not compose
    // with the accent after it, and being no continuation byte it also ends the truncated E2 82.
    const struct { const char* folderPrefix; const char* itemName; } cases[] = {
        {"", "abc"},
        {"sub/dir/", "file.txt"},
        {"e/", "\xCC\x81x"},            // a combining mark right after the separator: nothing to compose with
        {"a\xCC\x88/", "\xC3\xA4"},   // decomposed folder, composed item
        {"\xE2\x82/", "a\xFF"},        // ill-formed bytes on both sides of the separator
        {"\xC3\xA4/", "stra\xC3\x9F" "e"},
        {"x/", ""},
    };
    for (const auto& c : cases)
    {
        Utf8String key = kiv::getUpperCase(Utf8String(c.folderPrefix));
        kiv::appendUpperCase(key, c.itemName);
        EXPECT_EQ(hex(key), hex(kiv::getUpperCase(Utf8String(c.folderPrefix) + Utf8String(c.itemName)))) << hex(c.folderPrefix) << " " << hex(c.itemName);
    }

    const Utf8String shared("SHARED/");
    Utf8String key = shared;
    kiv::appendUpperCase(key, "abc");
    EXPECT_EQ(shared, "SHARED/"); // a key that shares its buffer is unshared before it is written
    EXPECT_EQ(key, "SHARED/ABC");
}

TEST(UnicodeCompare, CaseInsensitiveEqualityAndOrder)
{
    using std::weak_ordering;
    // The order is that of the upper-case keys. Z is 5A and comes before C3 84; the keys of the
    // sharp s pair first differ at C3 against 53, the letter S. Ill-formed bytes count by value,
    // so FF is above FE and above EF, the first byte of a real U+FFFD.
    const struct { const char* lhs; const char* rhs; weak_ordering expected; } cases[] = {
        {"ABC", "abc", weak_ordering::equivalent},
        {"a_", "aB", weak_ordering::greater}, // '_' (0x5F) is above 'B' (0x42)
        {"ab", "abc", weak_ordering::less},
        {"\xC3\x84", "a\xCC\x88", weak_ordering::equivalent},
        {"\xC3\xA4", "A\xCC\x88", weak_ordering::equivalent},
        {"Z", "\xC3\xA4", weak_ordering::less}, // code-point order of the keys
        {"stra\xC3\x9F" "e", "STRASSE", weak_ordering::greater},
        // names with different ill-formed bytes never share a key
        {"a\xFF", "a\xFE", weak_ordering::greater},
        {"a\xFF", "A\xFF", weak_ordering::equivalent},
        {"a\xFF", "a\xEF\xBF\xBD", weak_ordering::greater}, // a real U+FFFD is not the ill-formed byte
        {"\xC0\x80", "\xC0\x81", weak_ordering::less},
        {"\xC3\xA4\xFF", "\xC3\xA4\xFF\xFF", weak_ordering::less},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(hex(c.lhs) + " vs " + hex(c.rhs));
        EXPECT_STREQ(name(kiv::compareNoCase(c.lhs, c.rhs)), name(c.expected));
        // Swapped arguments must mirror the answer: 0 <=> less is greater, and equivalent stays
        // equivalent.
        EXPECT_STREQ(name(kiv::compareNoCase(c.rhs, c.lhs)), name(0 <=> c.expected));
        EXPECT_EQ(kiv::equalNoCase(c.lhs, c.rhs), c.expected == 0);
        // If this did not hold, a lookup by key and a direct comparison would disagree on whether
        // two names are the same.
        EXPECT_EQ(kiv::getUpperCase(Utf8String(c.lhs)) == kiv::getUpperCase(Utf8String(c.rhs)), c.expected == 0);
    }
}

TEST(UnicodeCompare, NaturalOrder)
{
    using std::weak_ordering;
    // Digit runs compare by value, so 2 comes before 10 and leading zeros do not count. An accent
    // separates e from its accented form but keeps it below f. Equivalent does not mean identical:
    // "file02" and "file2" tie.
    const struct { const char* lhs; const char* rhs; weak_ordering expected; } cases[] = {
        {"file2", "file10", weak_ordering::less},
        {"File", "file", weak_ordering::equivalent},
        {"file02", "file2", weak_ordering::equivalent},
        {"a9b", "a10a", weak_ordering::less},
        {"", "a", weak_ordering::less},
        {E_ACUTE, E_ACUTE_NFD, weak_ordering::equivalent},
        {"e", E_ACUTE, weak_ordering::less},
        {E_ACUTE, "f", weak_ordering::less},
        {"\xC3\x89t\xC3\xA9 2", "\xC3\xA9t\xC3\xA9 10", weak_ordering::less},
        {"a\xFF", "a\xFE", weak_ordering::greater},
        {"a\xFF", "A\xFF", weak_ordering::equivalent},
        {"a\xEF\xBF\xBD", "a\xFF", weak_ordering::less},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(hex(c.lhs) + " vs " + hex(c.rhs));
        EXPECT_STREQ(name(kiv::compareNatural(c.lhs, c.rhs)), name(c.expected));
        EXPECT_STREQ(name(kiv::compareNatural(c.rhs, c.lhs)), name(0 <=> c.expected));
    }
}

// A sort needs a strict weak order; names mixing ASCII, accents, digits and ill-formed bytes go through
// different paths, which must agree.
TEST(UnicodeCompare, NaturalOrderIsAStrictWeakOrder)
{
    // The last entry is split so that \x01 and the digit after it are not read as the single
    // character 0x11.
    const std::vector<std::string> names = {
        "", "a", "A", "a1", "a01", "a2", "a10", "a 2", "a-2", "a_2", "a.b", "ab", "aB", "\xC3\xA4", "a\xCC\x88",
        "\xC3\x84", "b", "e", E_ACUTE, E_ACUTE_NFD, "f", "\xFF", "a\xFF", "a\xFE", "A\xFF", "a\xEF\xBF\xBD",
        "z9", "z10", "Zz", "\xE2\x82", "~", "\x01", "1", "01", "10", "x\x01" "1",
    };
    const auto order = [&](size_t i, size_t j) { return kiv::compareNatural(names[i], names[j]); };
    for (size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_TRUE(order(i, i) == 0) << hex(names[i]);
        for (size_t j = 0; j < names.size(); ++j)
        {
            ASSERT_EQ(order(i, j), 0 <=> order(j, i)) << hex(names[i]) << " / " << hex(names[j]);
            for (size_t k = 0; k < names.size(); ++k)
            {
                // Using <= covers equivalence as well as less: the loops also meet each triple in
                // the opposite order, so two equivalent pairs force the outer pair to be
                // equivalent too. An order that breaks this makes std::sort undefined.
                if (order(i, j) <= 0 && order(j, k) <= 0)
                {
                    ASSERT_TRUE(order(i, k) <= 0) << hex(names[i]) << " / " << hex(names[j]) << " / " << hex(names[k]);
                }
            }
        }
    }
}

TEST(UnicodeCompare, AsciiNaturalOrderMatchesTheCollator)
{
    if (!kiv::impl::naturalOrderHasAsciiFastPath())
        GTEST_SKIP() << "the collation of this locale orders ASCII with contractions: every text goes through ICU";

    // The NUL is appended as a char, since inside the literal it would end the text for the
    // constructor.
    const std::string alphabet = std::string("aAbBzZ0129 -_.~!\x01\t") + '\0';
    // With a fixed seed and a plain remainder each run tests the same names: the standard lays
    // down the numbers of mt19937, but not the results of its distributions.
    std::mt19937 random(20240601);
    const auto makeName = [&]
    {
        std::string name(random() % 7, ' ');
        for (char& c : name)
            c = alphabet[random() % alphabet.size()];
        return name;
    };
    for (int n = 0; n < 20000; ++n)
    {
        const std::string lhs = makeName();
        // About one right-hand name in four is the left one with up to six characters appended,
        // because independent names would seldom give a long common start.
        const std::string rhs = random() % 4 == 0 ? lhs + makeName() : makeName();
        ASSERT_STREQ(name(kiv::compareNatural(lhs, rhs)), name(kiv::compareNaturalUnicode(lhs, rhs))) << hex(lhs) << " vs " << hex(rhs);
    }
    // digit runs longer than the collator takes as one number
    const std::string longRun(300, '7');
    // Both numbers have 301 digits and differ in the last one only. What counts is agreement with
    // the collator, whatever it answers.
    EXPECT_STREQ(name(kiv::compareNatural(longRun + "1", longRun + "2")), name(kiv::compareNaturalUnicode(longRun + "1", longRun + "2")));
}

TEST(UnicodeCompare, AsciiMakesNoIcuCall)
{
    // the first use loads the normalisers and the collation
    kiv::getUpperCase(Utf8String("\xC3\xA4"));
    kiv::getUnicodeNormalForm(Utf8String("\xC3\xA4"), true);
    kiv::compareNatural("\xC3\xA4", "a");

    // Taken after the calls above, so whatever they add to the count is left out.
    const uint64_t before = kiv::impl::threadIcuCallCount();
    const Utf8String name("Some File Name 12.txt");
    kiv::getUnicodeNormalForm(name);
    kiv::getUnicodeNormalForm(name, true);
    kiv::getUpperCase(name);
    kiv::equalNoCase(name, "some file name 12.TXT");
    kiv::compareNoCase(name, "some file name 2.txt");
    if (kiv::impl::naturalOrderHasAsciiFastPath())
        kiv::compareNatural(name, "some file name 2.txt");
    EXPECT_EQ(kiv::impl::threadIcuCallCount(), before);

    // The counterpart: a name that is not ASCII has to raise the count, which shows that the
    // equality above does not come from a counter standing still.
    kiv::getUpperCase(Utf8String("caf\xC3\xA9"));
    EXPECT_GT(kiv::impl::threadIcuCallCount(), before);
}

TEST(UnicodeCompare, ReplacingInvalidCodePointsForDisplay)
{
    // A truncated sequence is replaced as a whole: E2 82 gives one U+FFFD, not two. Noncharacters
    // such as U+FDD0 and U+1FFFF are replaced although they are well-formed.
    const struct { const char* input; const char* expected; } cases[] = {
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},
        {"\xEF\xB7\x90", "\xEF\xBF\xBD"},      // U+FDD0
        {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},      // U+FFFE
        {"\xF0\x9F\xBF\xBF", "\xEF\xBF\xBD"},  // U+1FFFF
        {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"}, // U+10000 is kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(kiv::replaceInvalidCodePoints(Utf8String(c.input))), hex(c.expected)) << hex(c.input);

    const Utf8String clean("caf\xC3\xA9");
    EXPECT_TRUE(kiv::replaceInvalidCodePoints(clean).sharesBufferWith(clean));
}

TEST(UnicodeCompare, IcuFailureIsAProgrammingFaultNamingTheSourceLocation)
{
    // The fault is returned, not thrown, so its text can be inspected: location, message, one line
    // for each string, a blank line, then the system error.
    const std::runtime_error fault = kiv::impl::makeUnicodeFault(
        "Error comparing strings", {"first", "second"}, kiv::SysError(L"U_INTERNAL_PROGRAM_ERROR [ucol_strcollUTF8]"), "dir/file.cpp", 42);
    EXPECT_EQ(std::string(fault.what()), std::string("dir/file.cpp[42") +
                                             "] Error comparing strings:\nfirst\nsecond\n\nU_INTERNAL_PROGRAM_ERROR [ucol_strcollUTF8]");
}

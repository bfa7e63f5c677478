#include "kiv/unicode_compare.h"

#include "kiv/string_tools.h"
#include "kiv/sys_error.h"
#include "kiv/utf.h"

#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kiv
{
namespace
{
using View = std::string_view;

thread_local uint64_t icuCallCount = 0;

// Every call into ICU goes through here, so that the counter shows what the fast paths avoid.
template <class Function>
decltype(auto) callIcu(Function&& function)
{
    ++icuCallCount;
    return function();
}

// A macro, so that the fault names the line that called ICU.
#define KIV_THROW_UNICODE_FAULT(...) throw impl::makeUnicodeFault(__VA_ARGS__, __FILE__, __LINE__)

SysError icuError(const char* functionName, UErrorCode code)
{
    return SysError(formatSystemErrorText(functionName, utfConvert<std::wstring>(u_errorName(code)), L""));
}

bool isAscii(View str)
{
    // Word-wise: names are mostly ASCII, and this test runs for every name of a comparison.
    const char* it = str.data();
    const char* const end = it + str.size();
    for (; end - it >= 8; it += 8)
    {
        uint64_t word;
        std::memcpy(&word, it, 8);
        if (word & 0x8080808080808080u)
            return false;
    }
    for (; it != end; ++it)
        if (static_cast<unsigned char>(*it) >= 0x80)
            return false;
    return true;
}

// Hands each maximal run of well-formed UTF-8 to onValid and each ill-formed byte sequence to onInvalid,
// in text order. A key is built from the runs' transforms and the ill-formed bytes verbatim; since no
// transform of a run starts with a continuation byte, the bytes stay ill-formed in the key, so keys of
// texts with different ill-formed bytes differ.
template <class OnValid, class OnInvalid>
void forEachUtf8Run(View str, OnValid onValid, OnInvalid onInvalid)
{
    const auto bytes = reinterpret_cast<const uint8_t*>(str.data());
    const size_t length = str.size();
    size_t runStart = 0;
    for (size_t i = 0; i < length;)
    {
        const size_t charStart = i;
        UChar32 cp;
        U8_NEXT(bytes, i, length, cp);
        if (cp < 0)
        {
            if (charStart > runStart)
                onValid(str.substr(runStart, charStart - runStart));
            onInvalid(str.substr(charStart, i - charStart));
            runStart = i;
        }
    }
    if (runStart < length)
        onValid(str.substr(runStart));
}

int32_t icuLength(size_t length)
{
    if (length > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("text too long for Unicode processing");
    return static_cast<int32_t>(length);
}

// ICU's normaliser reads and writes UTF-16; a run is well-formed UTF-8.
std::u16string toUtf16(View run)
{
    std::u16string text;
    text.reserve(run.size());
    const auto bytes = reinterpret_cast<const uint8_t*>(run.data());
    for (size_t i = 0; i < run.size();)
    {
        UChar32 cp;
        U8_NEXT_UNSAFE(bytes, i, cp);
        if (U_IS_BMP(cp))
            text.push_back(static_cast<char16_t>(cp));
        else
            (text += static_cast<char16_t>(U16_LEAD(cp))) += static_cast<char16_t>(U16_TRAIL(cp));
    }
    return text;
}

void appendUtf8(std::u16string_view text, Utf8String& target)
{
    for (size_t i = 0; i < text.size();)
    {
        UChar32 cp;
        U16_NEXT_UNSAFE(text.data(), i, cp);
        codePointToUtf8(static_cast<CodePoint>(cp), target);
    }
}

const UNormalizer2* getNormalizer(bool formD)
{
    const auto load = [](bool d)
    {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* normalizer = callIcu([&] { return d ? unorm2_getNFDInstance(&status) : unorm2_getNFCInstance(&status); });
        if (U_FAILURE(status) || !normalizer)
            KIV_THROW_UNICODE_FAULT("Error normalizing string", {}, icuError(d ? "unorm2_getNFDInstance" : "unorm2_getNFCInstance", status));
        return normalizer;
    };
    static const UNormalizer2* const nfc = load(false);
    static const UNormalizer2* const nfd = load(true);
    return formD ? nfd : nfc;
}

// Whether every well-formed run of str is in the normal form already.
bool isNormalized(View str, const UNormalizer2* normalizer)
{
    bool normalized = true;
    forEachUtf8Run(
        str,
        [&](View run)
        {
            if (!normalized || isAscii(run))
                return;
            const std::u16string text = toUtf16(run);
            UErrorCode status = U_ZERO_ERROR;
            normalized = callIcu([&] { return unorm2_isNormalized(normalizer, text.data(), icuLength(text.size()), &status); });
            if (U_FAILURE(status))
                KIV_THROW_UNICODE_FAULT("Error normalizing string", {str}, icuError("unorm2_isNormalized", status));
        },
        [](View) {});
    return normalized;
}

Utf8String normalize(View str, const UNormalizer2* normalizer)
{
    Utf8String result;
    forEachUtf8Run(
        str,
        [&](View run)
        {
            const std::u16string text = toUtf16(run);
            std::u16string normalized(text.size() * 2 + 4, u'\0'); // mostly enough; else asked again with the size needed
            UErrorCode status = U_ZERO_ERROR;
            const auto normalizeInto = [&]
            {
                return callIcu(
                    [&] { return unorm2_normalize(normalizer, text.data(), icuLength(text.size()), normalized.data(), icuLength(normalized.size()), &status); });
            };
            int32_t length = normalizeInto();
            if (status == U_BUFFER_OVERFLOW_ERROR)
            {
                normalized.resize(static_cast<size_t>(length));
                status = U_ZERO_ERROR;
                length = normalizeInto();
            }
            if (U_FAILURE(status))
                KIV_THROW_UNICODE_FAULT("Error normalizing string", {str}, icuError("unorm2_normalize", status));
            appendUtf8(std::u16string_view(normalized).substr(0, static_cast<size_t>(length)), result);
        },
        [&](View invalid) { result.append(invalid); });
    return result;
}

// ---- natural order

// The collation of the user's locale with digits as numbers, ignoring case (secondary strength) and
// normalising its input. For ASCII it is a fixed order of characters, read off the collator once, so
// that ASCII texts compare without ICU and still exactly as ICU would compare them.
class NaturalCollation
{
public:
    NaturalCollation()
    {
        // ICU names the C and POSIX locales en_US_POSIX, whose collation is code-point order with
        // upper case first: no order for people, and not case-insensitive.
        const char* locale = callIcu([] { return uloc_getDefault(); });
        if (View(locale) == "en_US_POSIX")
            locale = "";

        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(callIcu([&] { return ucol_open(locale, &status); }));
        const auto set = [&](UColAttribute attribute, UColAttributeValue value)
        { callIcu([&] { ucol_setAttribute(collator_.get(), attribute, value, &status); }); };
        set(UCOL_NUMERIC_COLLATION, UCOL_ON);
        set(UCOL_STRENGTH, UCOL_SECONDARY);
        set(UCOL_NORMALIZATION_MODE, UCOL_ON);
        if (U_FAILURE(status))
            KIV_THROW_UNICODE_FAULT("Error comparing strings", {}, icuError("ucol_open", status));

        asciiFastPath_ = readAsciiOrder();
    }

    std::weak_ordering compare(View lhs, View rhs) const
    {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult result = callIcu(
            [&]
            {
                return ucol_strcollUTF8(collator_.get(), lhs.data(), icuLength(lhs.size()), rhs.data(), icuLength(rhs.size()), &status);
            });
        if (U_FAILURE(status))
            KIV_THROW_UNICODE_FAULT("Error comparing strings", {lhs, rhs}, icuError("ucol_strcollUTF8", status));
        return result == UCOL_LESS ? std::weak_ordering::less : result == UCOL_GREATER ? std::weak_ordering::greater : std::weak_ordering::equivalent;
    }

    bool hasAsciiFastPath() const { return asciiFastPath_; }

    // None when the texts hold a digit run too long for the collator to take as one number.
    std::optional<std::weak_ordering> compareAscii(View lhs, View rhs) const
    {
        size_t i = 0;
        size_t j = 0;
        for (;;)
        {
            while (i < lhs.size() && ignorable(lhs[i]))
                ++i;
            while (j < rhs.size() && ignorable(rhs[j]))
                ++j;
            if (i == lhs.size() || j == rhs.size())
                return (i == lhs.size()) == (j == rhs.size()) ? std::weak_ordering::equivalent
                       : i == lhs.size()                      ? std::weak_ordering::less
                                                              : std::weak_ordering::greater;
            if (isDigit(lhs[i]) && isDigit(rhs[j]))
            {
                const std::optional<View> l = digitRun(lhs, i);
                const std::optional<View> r = digitRun(rhs, j);
                if (!l || !r)
                    return std::nullopt;
                // Leading zeros are stripped, so the longer run is the greater number.
                if (l->size() != r->size())
                    return l->size() <=> r->size();
                if (const int rv = l->compare(*r); rv != 0)
                    return rv <=> 0;
                continue;
            }
            const uint8_t l = rank(lhs[i]);
            const uint8_t r = rank(rhs[j]);
            if (l != r)
                return l <=> r;
            ++i;
            ++j;
        }
    }

private:
    static bool isDigit(char c) { return '0' <= c && c <= '9'; }
    bool ignorable(char c) const { return rank(c) == IGNORABLE; }
    uint8_t rank(char c) const { return rank_[static_cast<unsigned char>(c)]; }

    // The run's digits without leading zeros; the position moves behind the run.
    static std::optional<View> digitRun(View str, size_t& pos)
    {
        const size_t start = pos;
        while (pos < str.size() && isDigit(str[pos]))
            ++pos;
        if (pos - start > MAX_NUMBER_DIGITS)
            return std::nullopt;
        View digits = str.substr(start, pos - start);
        while (!digits.empty() && digits.front() == '0')
            digits.remove_prefix(1);
        return digits;
    }

    // Ranks every ASCII character by the collator; the fast path stands only where the collator orders
    // ASCII character by character: no contraction or expansion among ASCII, and the digits in a block
    // of their own, so that a number compares against any other character as its first digit does.
    bool readAsciiOrder()
    {
        std::vector<char> chars;
        for (int code = 0; code < 128; ++code)
        {
            const char c = static_cast<char>(code);
            if (compare(View(&c, 1), View()) == 0)
                rank_[code] = IGNORABLE;
            else
                chars.push_back(c);
        }

        std::stable_sort(chars.begin(), chars.end(), [&](char a, char b) { return compare(View(&a, 1), View(&b, 1)) < 0; });
        uint8_t next = 0;
        for (size_t k = 0; k < chars.size(); ++k)
        {
            if (k > 0 && compare(View(&chars[k - 1], 1), View(&chars[k], 1)) != 0)
                ++next;
            rank_[static_cast<unsigned char>(chars[k])] = next;
        }

        for (char d = '0'; d < '9'; ++d)
            if (rank(d) == IGNORABLE || rank(static_cast<char>(d + 1)) != rank(d) + 1)
                return false;
        for (int c = 0; c < 128; ++c)
            if (!isDigit(static_cast<char>(c)) && rank_[c] != IGNORABLE && rank('0') <= rank_[c] && rank_[c] <= rank('9'))
                return false;
        const uint8_t digitRank = rank('0');
        for (char d = '0'; d <= '9'; ++d)
            rank_[static_cast<unsigned char>(d)] = digitRank;

        return !hasAsciiContractionOrExpansion();
    }

    bool hasAsciiContractionOrExpansion() const
    {
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<USet, decltype(&uset_close)> contractions(callIcu([] { return uset_openEmpty(); }), uset_close);
        const std::unique_ptr<USet, decltype(&uset_close)> expansions(callIcu([] { return uset_openEmpty(); }), uset_close);
        callIcu([&] { ucol_getContractionsAndExpansions(collator_.get(), contractions.get(), expansions.get(), true, &status); });
        if (U_FAILURE(status))
            return true;

        // Items are code point ranges (length 0) or strings; only all-ASCII ones can act on ASCII texts.
        const auto anyAscii = [&](const USet* set)
        {
            const int32_t count = callIcu([&] { return uset_getItemCount(set); });
            for (int32_t item = 0; item < count; ++item)
            {
                UChar32 first = 0;
                UChar32 last = 0;
                std::array<UChar, 64> str{};
                UErrorCode itemStatus = U_ZERO_ERROR;
                const int32_t length =
                    callIcu([&] { return uset_getItem(set, item, &first, &last, str.data(), static_cast<int32_t>(str.size()), &itemStatus); });
                if (U_FAILURE(itemStatus))
                    return true;
                if (length == 0 ? first < 0x80 : std::all_of(str.begin(), str.begin() + length, [](UChar u) { return u < 0x80; }))
                    return true;
            }
            return false;
        };
        return anyAscii(contractions.get()) || anyAscii(expansions.get());
    }

    static constexpr uint8_t IGNORABLE = 0xFF;
    // The collator takes at most 254 digits as one number.
    static constexpr size_t MAX_NUMBER_DIGITS = 254;

    std::unique_ptr<UCollator, decltype(&ucol_close)> collator_{nullptr, ucol_close};
    std::array<uint8_t, 128> rank_{};
    bool asciiFastPath_ = false;
};

const NaturalCollation& getNaturalCollation()
{
    static const NaturalCollation collation;
    return collation;
}

// The ill-formed bytes of a text, in order.
std::string invalidBytesOf(View str)
{
    std::string bytes;
    forEachUtf8Run(str, [](View) {}, [&](View invalid) { bytes += invalid; });
    return bytes;
}

Utf8String upperCaseKey(View str) { return isAscii(str) ? toUpperAscii(Utf8String(str)) : getUpperCaseUnicode(str); }
}

Utf8String getUnicodeNormalForm(const Utf8String& str, bool formD)
{
    if (isAscii(str))
        return str;
    return getUnicodeNormalFormNonAscii(str, formD);
}

Utf8String getUnicodeNormalFormNonAscii(const Utf8String& str, bool formD)
{
    const UNormalizer2* const normalizer = getNormalizer(formD);
    if (isNormalized(str, normalizer))
        return str;
    return normalize(str, normalizer);
}

std::optional<CodePoint> composeCanonically(CodePoint first, CodePoint next)
{
    const UChar32 composite =
        callIcu([&] { return unorm2_composePair(getNormalizer(false), static_cast<UChar32>(first), static_cast<UChar32>(next)); });
    return composite < 0 ? std::nullopt : std::optional<CodePoint>(static_cast<CodePoint>(composite));
}

Utf8String replaceInvalidCodePoints(const Utf8String& str)
{
    const auto needsReplacement = [](CodePoint cp) { return cp == REPLACEMENT_CHAR || isNonCharacter(cp); };

    bool clean = true;
    for (Utf8Decoder decoder(str.view()); const std::optional<CodePoint> cp = decoder.getNext();)
        if (needsReplacement(*cp))
        {
            clean = false;
            break;
        }
    if (clean)
        return str;

    Utf8String result;
    for (Utf8Decoder decoder(str.view()); const std::optional<CodePoint> cp = decoder.getNext();)
        codePointToUtf8(needsReplacement(*cp) ? REPLACEMENT_CHAR : *cp, result);
    return result;
}

Utf8String getUpperCase(const Utf8String& str)
{
    if (isAscii(str))
        return toUpperAscii(str);
    return getUpperCaseUnicode(str);
}

Utf8String getUpperCaseUnicode(std::string_view str)
{
    const UNormalizer2* const nfc = getNormalizer(false);
    Utf8String composed;
    if (!isNormalized(str, nfc))
    {
        composed = normalize(str, nfc);
        str = composed.view();
    }

    Utf8String result;
    forEachUtf8Run(
        str,
        [&](View run)
        {
            const auto bytes = reinterpret_cast<const uint8_t*>(run.data());
            for (size_t i = 0; i < run.size();)
            {
                if (bytes[i] < 0x80)
                {
                    result.push_back(asciiToUpper(run[i++]));
                    continue;
                }
                UChar32 cp;
                U8_NEXT_UNSAFE(bytes, i, cp);
                codePointToUtf8(static_cast<CodePoint>(callIcu([&] { return u_toupper(cp); })), result);
            }
        },
        [&](View invalid) { result.append(invalid); });
    return result;
}

Utf8String toUpperAscii(Utf8String str)
{
    const auto needsChange = [](char c) { return 'a' <= c && c <= 'z'; };
    const char* const first = std::find_if(str.cbegin(), str.cend(), needsChange); // unshare only when something changes
    if (first == str.cend())
        return str;
    const size_t pos = static_cast<size_t>(first - str.cbegin());
    for (char* it = str.begin() + pos; it != str.end(); ++it)
        *it = asciiToUpper(*it);
    return str;
}

void appendUpperCase(Utf8String& key, std::string_view str)
{
    if (!isAscii(str))
    {
        key.append(getUpperCaseUnicode(str).view());
        return;
    }
    const size_t start = key.length();
    key.append(str);
    char* const chars = key.begin();
    for (size_t i = start; i < key.length(); ++i)
        chars[i] = asciiToUpper(chars[i]);
}

bool equalNoCase(std::string_view lhs, std::string_view rhs)
{
    if (isAscii(lhs) && isAscii(rhs))
        return lhs.size() == rhs.size() &&
               std::equal(lhs.begin(), lhs.end(), rhs.begin(), [](char a, char b) { return asciiToUpper(a) == asciiToUpper(b); });
    return lhs == rhs || upperCaseKey(lhs) == upperCaseKey(rhs);
}

std::weak_ordering compareNoCase(std::string_view lhs, std::string_view rhs)
{
    if (isAscii(lhs) && isAscii(rhs))
    {
        const size_t common = std::min(lhs.size(), rhs.size());
        for (size_t i = 0; i < common; ++i)
            if (const char l = asciiToUpper(lhs[i]), r = asciiToUpper(rhs[i]); l != r)
                return static_cast<unsigned char>(l) <=> static_cast<unsigned char>(r);
        return lhs.size() <=> rhs.size();
    }
    if (lhs == rhs)
        return std::weak_ordering::equivalent;
    return Utf8String::ordinalCompare(upperCaseKey(lhs).view(), upperCaseKey(rhs).view());
}

std::weak_ordering compareNatural(std::string_view lhs, std::string_view rhs)
{
    const NaturalCollation& collation = getNaturalCollation();
    if (collation.hasAsciiFastPath() && isAscii(lhs) && isAscii(rhs))
        if (const std::optional<std::weak_ordering> result = collation.compareAscii(lhs, rhs))
            return *result;
    return compareNaturalUnicode(lhs, rhs);
}

std::weak_ordering compareNaturalUnicode(std::string_view lhs, std::string_view rhs)
{
    // The collator reads each ill-formed sequence as U+FFFD; ordering ties by the ill-formed bytes
    // keeps names apart that differ only there, and stays a strict weak order (lexicographic product).
    if (const std::weak_ordering result = getNaturalCollation().compare(lhs, rhs); result != 0)
        return result;
    return Utf8String::ordinalCompare(invalidBytesOf(lhs), invalidBytesOf(rhs));
}

namespace impl
{
uint64_t threadIcuCallCount() noexcept { return icuCallCount; }

std::runtime_error makeUnicodeFault(std::string_view what, std::initializer_list<std::string_view> inputs, const SysError& error,
                                    const char* sourceFile, int sourceLine)
{
    std::string text = std::string(sourceFile) + '[' + std::to_string(sourceLine) + "] " + std::string(what) + ':';
    for (std::string_view input : inputs)
        (text += '\n') += input;
    text += "\n\n" + utfConvert<std::string>(error.toString());
    return std::runtime_error(text);
}

bool naturalOrderHasAsciiFastPath() { return getNaturalCollation().hasAsciiFastPath(); }
}
}

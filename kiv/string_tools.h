// String utilities generic over the base library's text types (standard strings and views, Kivbase,
// zero-terminated pointers; byte and wide): decimal number text both ways, printf formatting of one
// number, trimming, replacing, splitting, ASCII case-insensitive comparison and character tests
// (hexadecimal digits for byte text only).
// Nothing here fails on malformed text: parsing stops at the first non-digit, printNumber returns an
// empty string; only allocation failure (BadAllocWithSize) propagates.
#pragma once

#include "kiv/string_traits.h"

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace kiv
{
// The space and the control characters 0x09 to 0x0D; nothing else (not U+00A0).
template <CharType Char>
constexpr bool isWhiteSpace(Char ch)
{
    return ch == 0x20 || (0x09 <= ch && ch <= 0x0D);
}

template <CharType Char>
constexpr bool isDigit(Char ch)
{
    return static_cast<Char>('0') <= ch && ch <= static_cast<Char>('9');
}

// True for an empty text.
template <TextLike Text>
bool isDigitString(const Text& text)
{
    for (const auto ch : textView(text))
        if (!isDigit(ch))
            return false;
    return true;
}

// The value of a hexadecimal digit of either case; -1 for any other byte.
//   '7' => 7     'a', 'A' => 10     'g' => -1
constexpr int hexDigitValue(char ch)
{
    if ('0' <= ch && ch <= '9')
        return ch - '0';
    if ('A' <= ch && ch <= 'F')
        return ch - 'A' + 10;
    if ('a' <= ch && ch <= 'f')
        return ch - 'a' + 10;
    return -1;
}

constexpr bool isHexDigit(char ch)
{
    return hexDigitValue(ch) >= 0;
}

// The byte as two upper-case hexadecimal digits, appended.
//   0x0A => "0A"     0xFF => "FF"
inline void appendHexByte(std::string& out, unsigned char byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

// ---- numbers

// Decimal text of an integer: no leading zeros, no sign for positive numbers, no grouping.
//   -2147483648 => "-2147483648"     0 => "0"
template <OwningString Str, class Number>
    requires std::is_integral_v<Number>
Str numberTo(Number number)
{
    using Char = typename Str::value_type;
    Char buffer[24]; // 20 digits of the largest 64-bit value and a sign
    Char* const bufferEnd = std::end(buffer);
    Char* it = bufferEnd;

    // Negative numbers produce their digits from the negative remainder, so the most negative value
    // is never negated.
    if constexpr (std::is_signed_v<Number>)
        if (number < 0)
        {
            do
            {
                *--it = static_cast<Char>('0' - number % 10);
                number /= 10;
            } while (number != 0);
            *--it = static_cast<Char>('-');
            return Str(it, static_cast<size_t>(bufferEnd - it));
        }

    do
    {
        *--it = static_cast<Char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    return Str(it, static_cast<size_t>(bufferEnd - it));
}

// Leading white space, one optional sign, then decimal digits up to the first non-digit; no digits
// give 0. There is no overflow check: the value wraps in the result's width.
//   " +12ab" => 12      "abc" => 0      "-0" => 0
template <class Number, TextLike Text>
    requires std::is_integral_v<Number>
Number stringTo(const Text& text)
{
    const auto str = textView(text);
    size_t pos = 0;
    while (pos < str.size() && isWhiteSpace(str[pos]))
        ++pos;

    bool negative = false;
    if (pos < str.size() && (str[pos] == '-' || str[pos] == '+'))
        negative = str[pos++] == '-';

    using Unsigned = std::make_unsigned_t<Number>; // unsigned arithmetic wraps without undefined behaviour
    Unsigned value = 0;
    for (; pos < str.size() && isDigit(str[pos]); ++pos)
        value = static_cast<Unsigned>(value * 10 + static_cast<Unsigned>(str[pos] - '0'));
    if (negative)
        value = static_cast<Unsigned>(Unsigned(0) - value);
    return static_cast<Number>(value);
}

namespace impl
{
// The C library's counted printf; out of line, so that formats known at compile time draw no
// truncation warnings: a truncated output is an expected result here.
int printInto(char* buffer, size_t size, const char* format, ...);
int printInto(wchar_t* buffer, size_t size, const wchar_t* format, ...);
}

// Formats one 32-bit integer or one double with a C printf format; the output must fit into 127
// characters, else (or when the format fails) the result is empty.
//   printNumber<std::string>("%x", 255u)        => "ff"
//   printNumber<std::wstring>(L"%.2f", 9.994)   => L"9.99"
//   printNumber<std::wstring>(L"%0200d", 1)     => L""
template <OwningString Str, class Number>
    requires((std::is_integral_v<Number> && sizeof(Number) == 4) || std::is_same_v<Number, double>)
Str printNumber(const typename Str::value_type* format, Number number)
{
    using Char = typename Str::value_type;
    constexpr size_t bufferSize = 128;
    Char buffer[bufferSize] = {};
    const int length = impl::printInto(buffer, bufferSize, format, number);
    // snprintf reports the length it would have needed, swprintf -1: both mean the output did not fit.
    if (length < 0 || static_cast<size_t>(length) >= bufferSize)
        return Str();
    return Str(buffer, static_cast<size_t>(length));
}

// ---- trimming

// White space removed at both ends of a view: a narrower view.
template <CharType Char>
std::basic_string_view<Char> trimCopy(std::basic_string_view<Char> str)
{
    size_t first = 0;
    size_t last = str.size();
    while (first < last && isWhiteSpace(str[first]))
        ++first;
    while (last > first && isWhiteSpace(str[last - 1]))
        --last;
    return str.substr(first, last - first);
}

// White space removed at both ends of an owning string taken by value: with nothing to trim the
// string comes back as it went in (a Kivbase keeps sharing its buffer), else a new string.
template <OwningString Str>
Str trimCopy(Str str)
{
    const auto view = textView(str);
    const auto trimmed = trimCopy(view);
    if (trimmed.size() == view.size())
        return str;
    return Str(trimmed.data(), trimmed.size());
}

// In place: assigns a new string only when leading white space goes, else shortens the string.
template <OwningString Str>
void trim(Str& str)
{
    const auto view = textView(str);
    const auto trimmed = trimCopy(view);
    if (trimmed.size() == view.size())
        return;
    if (trimmed.data() != view.data())
        str = Str(trimmed.data(), trimmed.size());
    else
        str.resize(trimmed.size());
}

// ---- replacing

namespace impl
{
template <class Char, class Term>
std::basic_string_view<Char> termView(const Term& term)
{
    if constexpr (std::is_same_v<Term, Char>)
        return {&term, 1};
    else
        return textView(term);
}
}

// Replaces every occurrence of oldTerm, left to right and without overlap; inserted text is never
// searched again. Terms are single characters or texts. An empty oldTerm changes nothing; without
// an occurrence the string is untouched (no copy, a Kivbase stays shared).
//   "aaa", "aa" -> "b"  => "ba"
template <OwningString Str, class OldTerm, class NewTerm>
void replace(Str& str, const OldTerm& oldTerm, const NewTerm& newTerm)
{
    using Char = typename Str::value_type;
    const std::basic_string_view<Char> oldView = impl::termView<Char>(oldTerm);
    const std::basic_string_view<Char> newView = impl::termView<Char>(newTerm);
    if (oldView.empty())
        return;

    const std::basic_string_view<Char> text = textView(str);
    size_t pos = text.find(oldView);
    if (pos == text.npos)
        return;

    if (oldView.size() == 1 && newView.size() == 1)
    {
        Char* chars = &*str.begin(); // unshares a Kivbase, so search the unshared characters
        const std::basic_string_view<Char> unique(chars, text.size());
        for (; pos != unique.npos; pos = unique.find(oldView[0], pos + 1))
            chars[pos] = newView[0];
        return;
    }

    Str output;
    size_t done = 0;
    for (; pos != text.npos; pos = text.find(oldView, done))
    {
        output.append(text.data() + done, pos - done);
        output.append(newView.data(), newView.size());
        done = pos + oldView.size();
    }
    output.append(text.data() + done, text.size() - done);
    str = std::move(output);
}

template <OwningString Str, class OldTerm, class NewTerm>
Str replaceCopy(Str str, const OldTerm& oldTerm, const NewTerm& newTerm)
{
    replace(str, oldTerm, newTerm);
    return str;
}

// ---- splitting and searching

// Hands every part between separators, as a view into the text, to onPart, left to right; empty parts
// included.
//   "a,b," => "a", "b", ""      "" => ""      ",," => "", "", ""
template <TextLike Text, class Function>
void split(const Text& text, TextChar<Text> separator, Function onPart)
{
    const auto str = textView(text);
    size_t begin = 0;
    for (;;)
    {
        const size_t end = str.find(separator, begin);
        if (end == str.npos)
        {
            onPart(str.substr(begin));
            return;
        }
        onPart(str.substr(begin, end - begin));
        begin = end + 1;
    }
}

enum class IfNotFoundReturn
{
    none,
    all,
};

// The part after the first occurrence of ch; without one, an empty view or the whole text.
template <TextLike Text>
std::basic_string_view<TextChar<Text>> afterFirst(const Text& text, TextChar<Text> ch, IfNotFoundReturn ifNotFound)
{
    const auto str = textView(text);
    const size_t pos = str.find(ch);
    if (pos == str.npos)
        return ifNotFound == IfNotFoundReturn::all ? str : str.substr(str.size());
    return str.substr(pos + 1);
}

// The part after the last occurrence of ch; without one, an empty view.
//   "ecdsa-sha2-nistp256", '-' => "nistp256"      "abc", '-' => ""
template <TextLike Text>
std::basic_string_view<TextChar<Text>> afterLast(const Text& text, TextChar<Text> ch)
{
    const auto str = textView(text);
    const size_t pos = str.rfind(ch);
    if (pos == str.npos)
        return str.substr(str.size());
    return str.substr(pos + 1);
}

// ---- ASCII case

// A-Z to a-z (asciiToLower) or a-z to A-Z (asciiToUpper); every other byte stays.
constexpr char asciiToLower(char ch)
{
    return 'A' <= ch && ch <= 'Z' ? static_cast<char>(ch + ('a' - 'A')) : ch;
}

constexpr char asciiToUpper(char ch)
{
    return 'a' <= ch && ch <= 'z' ? static_cast<char>(ch - ('a' - 'A')) : ch;
}

namespace impl
{
template <class Char>
constexpr uint32_t asciiLowerUnit(Char ch)
{
    const auto unit = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(ch));
    return 'A' <= unit && unit <= 'Z' ? unit + ('a' - 'A') : unit;
}
}

// Compares count units pairwise with only A-Z folded to a-z, each unit an unsigned number of its own
// width; so a byte of 0x80 or more equals only the wide unit of the same value. Negative, 0 or positive.
//   u"FAT32" vs "fat32" => 0      "abc" vs "abd" => negative
template <CharType Char1, CharType Char2>
int compareAsciiNoCase(const Char1* lhs, const Char2* rhs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t l = impl::asciiLowerUnit(lhs[i]);
        const uint32_t r = impl::asciiLowerUnit(rhs[i]);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

// Same length and equal by compareAsciiNoCase.
template <TextLike Text1, TextLike Text2>
bool equalAsciiNoCase(const Text1& lhs, const Text2& rhs)
{
    const auto l = textView(lhs);
    const auto r = textView(rhs);
    return l.size() == r.size() && compareAsciiNoCase(l.data(), r.data(), l.size()) == 0;
}

// Whether text starts with prefix, ASCII letters compared without case.
template <TextLike Text1, TextLike Text2>
bool startsWithAsciiNoCase(const Text1& text, const Text2& prefix)
{
    const auto t = textView(text);
    const auto p = textView(prefix);
    return t.size() >= p.size() && compareAsciiNoCase(t.data(), p.data(), p.size()) == 0;
}

// ---- rotation

// Rotates each printable ASCII byte (32 to 126) by shift within that range; other bytes stay.
//   "az~", 1 => "b{ "      "b{ ", -1 => "az~"
std::string rotatePrintableAscii(std::string str, int shift);
}

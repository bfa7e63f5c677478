// Conversion between the Unicode encodings of the base library's text types: UTF-8 in byte strings
// (std::string, PathString), UTF-16 in std::u16string (texts whose hashes must match data written
// elsewhere) and UTF-32 in std::wstring and std::u32string (user-visible texts). Nothing here fails on
// malformed input: each malformed sequence decodes to one U+FFFD. A conversion between two strings of the
// same code-unit type copies the units unchanged, so a path keeps its raw bytes; only a conversion to
// another encoding (for display) replaces what is not valid.
//
//   utfConvert<std::wstring>(std::string("a\xC3"))  => L"a\uFFFD"
//   utfConvert<std::string>(PathString("a\xC3"))    => "a\xC3"   (same encoding: bytes kept)
//   utfConvert<std::string>(std::wstring{0xD800})   => "\uFFFD"  (a surrogate is no code point)
#pragma once

#include "kiv/string_traits.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace kiv
{
using CodePoint = uint32_t;
inline constexpr CodePoint REPLACEMENT_CHAR = 0xFFFD;
inline constexpr CodePoint MAX_CODE_POINT = 0x10FFFF;

inline bool isSurrogate(CodePoint cp) { return 0xD800 <= cp && cp <= 0xDFFF; }
// U+FDD0 to U+FDEF, U+xxFFFE and U+xxFFFF: code points for a program's internal use, never in text.
inline bool isNonCharacter(CodePoint cp) { return (0xFDD0 <= cp && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE; }

class Utf8Decoder
{
public:
    explicit Utf8Decoder(std::string_view str) : Utf8Decoder(str.data(), str.size()) {}
    Utf8Decoder(const char* str, size_t length)
        : it_(reinterpret_cast<const unsigned char*>(str)), end_(it_ + length) {}

    // The next code point, or nothing when the input is exhausted.
    //   C3 <end>     => U+FFFD (1 byte)      E2 82 41 => U+FFFD (2 bytes), 'A'
    //   C0 80        => U+FFFD (overlong)    ED A0 80 => U+FFFD (encoded surrogate)
    //   F4 90 80 80  => U+FFFD (> U+10FFFF)  80       => U+FFFD (1 byte)
    std::optional<CodePoint> getNext();

private:
    const unsigned char* it_;
    const unsigned char* end_;
};

class Utf16Decoder
{
public:
    explicit Utf16Decoder(std::u16string_view str) : Utf16Decoder(str.data(), str.size()) {}
    Utf16Decoder(const char16_t* str, size_t length) : it_(str), end_(str + length) {}

    // A surrogate that is not part of a high-low pair gives U+FFFD and consumes one unit.
    //   D800 0041 => U+FFFD, 'A'       DC00 => U+FFFD
    std::optional<CodePoint> getNext();

private:
    const char16_t* it_;
    const char16_t* end_;
};

// UTF-32 as held by std::wstring (wchar_t is 32 bits on Linux) and std::u32string.
template <class Unit>
class Utf32Decoder
{
public:
    static_assert(sizeof(Unit) == 4);
    explicit Utf32Decoder(std::basic_string_view<Unit> str) : it_(str.data()), end_(str.data() + str.size()) {}

    // A unit that is a surrogate or above U+10FFFF gives U+FFFD.
    std::optional<CodePoint> getNext()
    {
        if (it_ == end_)
            return std::nullopt;
        const auto cp = static_cast<CodePoint>(*it_++);
        return isSurrogate(cp) || cp > MAX_CODE_POINT ? REPLACEMENT_CHAR : cp;
    }

private:
    const Unit* it_;
    const Unit* end_;
};

// Appends the UTF-8 bytes of a code point to a byte string (anything with push_back(char)); a surrogate
// or a value above U+10FFFF is written as U+FFFD.
template <class ByteString>
void codePointToUtf8(CodePoint cp, ByteString& target)
{
    using Char = typename ByteString::value_type;
    auto put = [&](unsigned value) { target.push_back(static_cast<Char>(value)); };
    if (cp < 0x80)
        put(cp);
    else if (cp < 0x800)
    {
        put(0xC0 | cp >> 6);
        put(0x80 | (cp & 0x3F));
    }
    else if (cp <= 0xFFFF || cp > MAX_CODE_POINT)
    {
        if (isSurrogate(cp) || cp > MAX_CODE_POINT)
            cp = REPLACEMENT_CHAR;
        put(0xE0 | cp >> 12);
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
    else
    {
        put(0xF0 | cp >> 18);
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

// Appends one or two UTF-16 units; a surrogate or a value above U+10FFFF is written as U+FFFD.
template <class String16>
void codePointToUtf16(CodePoint cp, String16& target)
{
    using Char = typename String16::value_type;
    static_assert(sizeof(Char) == 2);
    if (isSurrogate(cp) || cp > MAX_CODE_POINT)
        cp = REPLACEMENT_CHAR;
    if (cp <= 0xFFFF)
        target.push_back(static_cast<Char>(cp));
    else
    {
        target.push_back(static_cast<Char>(0xD800 + ((cp - 0x10000) >> 10)));
        target.push_back(static_cast<Char>(0xDC00 | (cp & 0x3FF)));
    }
}

// Appends one UTF-32 unit; a surrogate or a value above U+10FFFF is written as U+FFFD.
template <class String32>
void codePointToUtf32(CodePoint cp, String32& target)
{
    using Char = typename String32::value_type;
    static_assert(sizeof(Char) == 4);
    target.push_back(static_cast<Char>(isSurrogate(cp) || cp > MAX_CODE_POINT ? REPLACEMENT_CHAR : cp));
}

// Decodes the whole text; false as soon as a code point is U+FFFD, so a correctly encoded U+FFFD
// (EF BF BD) counts as invalid too.
bool isValidUtf8(std::string_view str);

namespace impl
{
template <class Char>
auto makeDecoder(std::basic_string_view<Char> str)
{
    if constexpr (sizeof(Char) == 1)
        return Utf8Decoder(reinterpret_cast<const char*>(str.data()), str.size());
    else if constexpr (sizeof(Char) == 2)
        return Utf16Decoder(reinterpret_cast<const char16_t*>(str.data()), str.size());
    else
        return Utf32Decoder<Char>(str);
}

template <class Target>
void encodeCodePoint(CodePoint cp, Target& target)
{
    constexpr size_t unitSize = sizeof(typename Target::value_type);
    if constexpr (unitSize == 1)
        codePointToUtf8(cp, target);
    else if constexpr (unitSize == 2)
        codePointToUtf16(cp, target);
    else
        codePointToUtf32(cp, target);
}
}

// Converts any text (standard string or view, Kivbase, zero-terminated pointer) into the target string
// type (standard string or Kivbase); the encoding follows from the code-unit width: 1 byte UTF-8,
// 2 bytes UTF-16, 4 bytes UTF-32. Pure ASCII is copied without decoding.
template <class TargetString, class SourceText>
TargetString utfConvert(const SourceText& source)
{
    using TargetChar = typename TargetString::value_type;
    const auto src = textView(source);
    using SourceChar = typename decltype(src)::value_type;

    if constexpr (std::is_same_v<SourceText, TargetString>)
        return source; // a Kivbase keeps sharing its buffer
    else if constexpr (std::is_same_v<SourceChar, TargetChar>)
        return TargetString(src.data(), src.size());
    else
    {
        TargetString target;
        if (src.empty())
            return target;

        target.resize(src.size());
        TargetChar* out = &*target.begin();
        size_t ascii = 0;
        while (ascii < src.size() && static_cast<CodePoint>(src[ascii]) < 0x80)
        {
            out[ascii] = static_cast<TargetChar>(src[ascii]);
            ++ascii;
        }
        if (ascii == src.size())
            return target;

        target.resize(ascii);
        auto decoder = impl::makeDecoder(src.substr(ascii));
        while (const std::optional<CodePoint> cp = decoder.getNext())
            impl::encodeCodePoint(*cp, target);
        return target;
    }
}
}

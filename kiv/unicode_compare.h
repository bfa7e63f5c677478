// Unicode-aware keys and orders of item names and relative paths (UTF-8), on which matching, filtering
// and sorting build: normal forms, upper case, case-insensitive equality and order, and the natural
// order shown to the user. Pure ASCII takes fast paths that make no ICU call. Bytes that are not valid
// UTF-8 are kept verbatim in every key, so two names that differ in such bytes never get the same key.
// Nothing here fails on any input; ICU failing on valid input is a programming fault, raised as
// std::runtime_error whose text starts with the source location.
//
//   getUnicodeNormalForm("e\u0301")        => "\u00E9"      (form C; form D gives "e\u0301" back)
//   getUpperCase("stra\u00DFe")             => "STRA\u00DFE" (simple one-to-one mapping: no "SS")
//   getUpperCase("a\xFF") / ("a\xFE")       => "A\xFF" / "A\xFE": two keys, never one "A\uFFFD"
//   compareNatural("file2", "file10")       => less;  compareNatural("File", "file") => equivalent
#pragma once

#include "kiv/path_string.h"
#include "kiv/utf.h"

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace kiv
{
class SysError;

// Form C, or form D when asked; the input itself (its shared buffer) when it already is in that form,
// as pure ASCII always is. Ill-formed byte sequences pass unchanged and split the text around them.
Utf8String getUnicodeNormalForm(const Utf8String& str, bool formD = false);
Utf8String getUnicodeNormalFormNonAscii(const Utf8String& str, bool formD);

// The one code point that a code point (itself a composite or not) and the next one compose to in form C.
std::optional<CodePoint> composeCanonically(CodePoint first, CodePoint next);

// For texts that are shown or edited, never for keys: each ill-formed byte sequence and each
// non-character (U+FDD0 to U+FDEF, U+xxFFFE, U+xxFFFF) becomes U+FFFD. The input itself when it has none.
Utf8String replaceInvalidCodePoints(const Utf8String& str);

// The key of case-insensitive matching and hashing: form C, then each code point mapped by its simple
// (one-to-one) upper case.
Utf8String getUpperCase(const Utf8String& str);
Utf8String getUpperCaseUnicode(std::string_view str); // the same without the ASCII test
Utf8String toUpperAscii(Utf8String str);              // a-z to A-Z, every other byte unchanged
// Appends getUpperCase(str) to key, for ASCII without a copy of its own. A key built piecewise from a
// path's parts ending in '/' equals the key of the whole path: no mapping reaches across a separator.
void appendUpperCase(Utf8String& key, std::string_view str);

// Compare the upper-case keys: equal keys, and keys in unsigned byte order (code-point order).
bool equalNoCase(std::string_view lhs, std::string_view rhs);
std::weak_ordering compareNoCase(std::string_view lhs, std::string_view rhs);

// The order shown to the user, by the collation of the user's locale: case ignored, composed and
// decomposed forms alike, runs of digits compared as numbers. Names that differ only in ill-formed
// bytes are ordered by those bytes, never equivalent. A strict weak order, so it can drive a sort.
std::weak_ordering compareNatural(std::string_view lhs, std::string_view rhs);
std::weak_ordering compareNaturalUnicode(std::string_view lhs, std::string_view rhs); // always through ICU

namespace impl
{
// Calls into ICU made by the calling thread; shows that ASCII input takes the fast paths.
uint64_t threadIcuCallCount() noexcept;

// Whether compareNatural orders two ASCII texts without ICU; off for a collation with contractions or
// expansions among ASCII characters (Czech "ch"), which only ICU orders right.
bool naturalOrderHasAsciiFastPath();

// The error raised when ICU fails: location "file[line]", " " + what + ":", each input on a line of its
// own, an empty line and the text of the ICU error.
std::runtime_error makeUnicodeFault(std::string_view what, std::initializer_list<std::string_view> inputs, const SysError& error,
                                    const char* sourceFile, int sourceLine);
}
}

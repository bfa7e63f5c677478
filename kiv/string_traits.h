// One way to look at every text type of the base library as a view of its code units: standard
// strings and views, Kivbase strings, zero-terminated arrays and pointers. Generic helpers take any of
// these and call textView() on it; nothing here allocates.
#pragma once

#include "kiv/string_base.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace kiv
{
template <class Char>
concept CharType = std::is_same_v<Char, char> || std::is_same_v<Char, wchar_t> || std::is_same_v<Char, char8_t> ||
                   std::is_same_v<Char, char16_t> || std::is_same_v<Char, char32_t>;

template <CharType Char>
std::basic_string_view<Char> textView(const Char* str) { return str; }
template <CharType Char, class Traits, class Alloc>
std::basic_string_view<Char> textView(const std::basic_string<Char, Traits, Alloc>& str) { return {str.data(), str.size()}; }
template <CharType Char>
std::basic_string_view<Char> textView(std::basic_string_view<Char> str) { return str; }
template <CharType Char, class SP>
std::basic_string_view<Char> textView(const Kivbase<Char, SP>& str) { return str.view(); }

// The code-unit type of any text type that textView() accepts.
template <class Text>
using TextChar = typename decltype(textView(std::declval<const Text&>()))::value_type;

template <class Text>
concept TextLike = requires(const Text& text) { textView(text); };

// Owning strings (standard or Kivbase), as opposed to views and pointers.
template <class Str>
concept OwningString = TextLike<Str> && requires(Str str, const typename Str::value_type* p, size_t n) {
    str.c_str();
    str.append(p, n);
    str.resize(n);
};
}

// Conversion of values to and from the text of XML elements and attributes: writeText(value, text) and
// readText(text, value) -> bool. The base library covers byte strings (as they are), wide strings and
// paths (UTF-8), booleans and integers; owners of other types (enumerations, records) add overloads
// in their own namespace, found by argument-dependent lookup. readText leaves the value unchanged
// when it returns false.
//
//   readText(" true\t", b)  => true, b = true      readText("TRUE", b) => false
//   readText("12abc", i)    => true, i = 12        readText("abc", i)  => true, i = 0
#pragma once

#include "kiv/path_string.h"
#include "kiv/string_tools.h"
#include "kiv/utf.h"

#include <concepts>
#include <string>
#include <type_traits>

namespace kiv
{
inline void writeText(const std::string& value, std::string& text) { text = value; }
inline bool readText(const std::string& text, std::string& value)
{
    value = text;
    return true;
}

inline void writeText(const char* value, std::string& text) { text = value; }

inline void writeText(const std::wstring& value, std::string& text) { text = utfConvert<std::string>(value); }
inline bool readText(const std::string& text, std::wstring& value)
{
    value = utfConvert<std::wstring>(text);
    return true;
}

// Paths keep their bytes: both sides are UTF-8 byte strings.
inline void writeText(const PathString& value, std::string& text) { text.assign(value.c_str(), value.length()); }
inline bool readText(const std::string& text, PathString& value)
{
    value = PathString(text.data(), text.size());
    return true;
}

inline void writeText(const wchar_t* value, std::string& text) { text = utfConvert<std::string>(value); }

// Exactly bool: a pointer must never convert to "true".
template <std::same_as<bool> Bool>
void writeText(Bool value, std::string& text)
{
    text = value ? "true" : "false";
}
bool readText(const std::string& text, bool& value);

template <class T>
concept XmlInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                     !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
                     !std::is_same_v<T, char32_t>;

template <XmlInteger Number>
void writeText(Number value, std::string& text)
{
    text = numberTo<std::string>(value);
}

template <XmlInteger Number>
bool readText(const std::string& text, Number& value)
{
    value = stringTo<Number>(text);
    return true;
}
}

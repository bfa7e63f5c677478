// The path string: the file system's name bytes, unchanged (normally UTF-8, but any bytes except NUL
// and '/'). It is the same type as the UTF-8 byte string; nothing converts a path at a system call.
// User-visible texts are std::wstring; converting a path to one is for display only.
#pragma once

#include "kiv/string_base.h"

#include <string>

namespace kiv
{
using PathChar = char;
using PathString = Kivbase<PathChar>;
using Utf8String = Kivbase<char>;

// The bytes as a standard string, for interfaces that take one.
inline std::string toStdString(const PathString& str) { return std::string(str.view()); }

// The one separator of native paths, abstract paths, relative paths and database keys.
inline constexpr PathChar FILE_NAME_SEPARATOR = '/';
}

// The hash of path strings that every hash set and map keyed by them uses, its counterpart for names
// that match without regard to ASCII case, and the split of a text at one separator into owned parts. The hash lives only inside the process (it is never stored), so it
// promises no more than equal texts giving equal values. Nothing here fails.
//
//   hashString("")                 => 0xcbf29ce484222325 (the FNV-1a offset basis)
//   splitString("a||b", '|', false) => "a", "", "b"     splitString("", '|', false) => ""
//   splitString("a||b", '|', true)  => "a", "b"
#pragma once

#include "kiv/path_string.h"
#include "kiv/string_tools.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace kiv
{
// FNV-1a over the bytes in 8-byte little-endian words, the last one zero-padded.
uint64_t hashString(std::string_view str);

// Hash and equality functors of unordered containers of PathString; both accept string views, so a
// lookup by a part of a longer text builds no string.
struct StringHash
{
    using is_transparent = void;
    size_t operator()(std::string_view str) const { return static_cast<size_t>(hashString(str)); }
    size_t operator()(const PathString& str) const { return static_cast<size_t>(hashString(str.view())); }
};

struct StringEqual
{
    using is_transparent = void;
    bool operator()(std::string_view lhs, std::string_view rhs) const { return lhs == rhs; }
    bool operator()(const PathString& lhs, const PathString& rhs) const { return lhs == rhs; }
    bool operator()(const PathString& lhs, std::string_view rhs) const { return lhs.view() == rhs; }
    bool operator()(std::string_view lhs, const PathString& rhs) const { return lhs == rhs.view(); }
};

// For names in which only A-Z and a-z are the same letter (HTTP header names, folder macros): bytewise
// FNV-1a with A-Z taken as a-z; every other byte, UTF-8 ones too, counts as it is. Any text type.
//   "Content-Type", "content-TYPE" => the same entry      "\xC3\x84", "\xC3\xA4" => different entries
uint64_t hashStringAsciiNoCase(std::string_view str);

struct StringHashAsciiNoCase
{
    using is_transparent = void;
    template <TextLike Text>
    size_t operator()(const Text& str) const { return static_cast<size_t>(hashStringAsciiNoCase(textView(str))); }
};

struct StringEqualAsciiNoCase
{
    using is_transparent = void;
    template <TextLike Text1, TextLike Text2>
    bool operator()(const Text1& lhs, const Text2& rhs) const { return equalAsciiNoCase(lhs, rhs); }
};

// n separators give n + 1 parts, unless dropEmpty leaves out the empty ones.
std::vector<PathString> splitString(std::string_view text, char separator, bool dropEmpty);
}

// UTF-8 appended to a wide text in place, for a reader that converts many texts one after the other into
// the same string (the cells of a grid): nothing is allocated while the string's capacity lasts. The text
// comes out as utfConvert<std::wstring> gives it, each malformed sequence one U+FFFD; runs of ASCII are
// widened eight bytes at a time.
//
//   appendUtf8AsWide("b\xC3\xA4r", L"a/")  => L"a/b\u00E4r"
//   appendUtf8AsWide("x\xC3", L"")         => L"x\uFFFD"
#pragma once

#include <string>
#include <string_view>

namespace kiv
{
void appendUtf8AsWide(std::string_view utf8, std::wstring& target);

// The same into room for utf8.size() units (never more code points than bytes); the end of what was
// written. For a caller that sizes its string once for several texts.
wchar_t* widenUtf8(std::string_view utf8, wchar_t* target);
}

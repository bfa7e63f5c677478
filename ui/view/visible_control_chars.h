// Texts of names and messages as cells and tooltips draw them: Linux names may hold control
// characters, which drawn as they are break a row (a line feed) or vanish. Display only: paths, sort
// keys and the model's texts keep their characters. Nothing here fails.
//
//   L"a\nb"    => L"a\u240Ab"      L"\x7F"  => L"\u2421"      L"a\tb" => L"a\u2409b"
//   showControlCharsInLines(L"Left newer\n\"a\tb\"") => L"Left newer\n\"a\u2409b\""
#pragma once

#include <string>

namespace mrq
{
// U+0001 to U+001F become U+2401 to U+241F, U+007F becomes U+2421; the text itself when it holds none.
std::wstring showControlChars(std::wstring text);
// The same for a text of several lines (a tooltip's description): its line feeds stay line breaks.
std::wstring showControlCharsInLines(std::wstring text);
}

#include "ui/view/visible_control_chars.h"

#include <algorithm>

namespace mrq
{
namespace
{
bool isControlChar(wchar_t c) { return (0x01 <= c && c <= 0x1F) || c == 0x7F; }
}

std::wstring showControlChars(std::wstring text)
{
    if (std::none_of(text.begin(), text.end(), isControlChar))
        return text;
    for (wchar_t& c : text)
        if (c == 0x7F)
            c = 0x2421;
        else if (isControlChar(c))
            c = static_cast<wchar_t>(0x2400 + c);
    return text;
}
}

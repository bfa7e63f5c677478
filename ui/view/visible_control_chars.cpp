/*
 * Replaces control characters by their visible picture characters, with one shared routine behind
 * both public functions.
 */
#include "ui/view/visible_control_chars.h"

#include <algorithm>
#include <utility>

namespace mrq
{
namespace
{
bool isControlChar(wchar_t c) { return (0x01 <= c && c <= 0x1F) || c == 0x7F; }

std::wstring replaceControlChars(std::wstring text, bool keepLineFeeds)
{
    const auto replaced = [keepLineFeeds](wchar_t c) { return isControlChar(c) && !(keepLineFeeds && c == L'\n'); };
    if (std::none_of(text.begin(), text.end(), replaced))
        return text;
    // A tab, 0x09, becomes 0x2400 + 0x09 = 0x2409; the same sum would take 0x7F to 0x247F, hence
    // its own case.
    for (wchar_t& c : text)
        if (replaced(c))
            c = c == 0x7F ? wchar_t{0x2421} : static_cast<wchar_t>(0x2400 + c);
    return text;
}
}

std::wstring showControlChars(std::wstring text)
{
    return replaceControlChars(std::move(text), false);
}

std::wstring showControlCharsInLines(std::wstring text)
{
    return replaceControlChars(std::move(text), true);
}
}

/*
 * Converts between the text the user types for time shifts, such as "1:30, 2", and a sorted list
 * of distinct minutes. Formatting a list the parser returned and parsing it again gives the same
 * list.
 */
#include "base/config/time_shift_list.h"

#include "kiv/string_tools.h"

#include <algorithm>
#include <string_view>

namespace mrq
{
std::vector<unsigned int> parseTimeShiftList(const std::wstring& text)
{
    std::vector<unsigned int> minutes;
    size_t begin = 0;
    const auto addItem = [&](std::wstring item)
    {
        if (item.empty())
            return;
        std::erase(item, L'-'); // a negative shift counts as the positive one
        const size_t colon = item.find(L':');
        const std::wstring_view hoursPart = std::wstring_view(item).substr(0, colon);
        // Without a colon, npos + 1 would wrap to 0 and read the hours again as minutes: "2" would
        // become 122 instead of 120.
        const std::wstring_view minutesPart = colon == std::wstring::npos ? std::wstring_view() : std::wstring_view(item).substr(colon + 1);
        const unsigned int value = kiv::stringTo<unsigned int>(hoursPart) * 60 + kiv::stringTo<unsigned int>(minutesPart);
        if (value != 0)
            minutes.push_back(value);
    };
    // Runs one past the last character so that the final item is added without a separator after
    // it.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == L',' || text[i] == L';' || text[i] == L' ')
        {
            addItem(text.substr(begin, i - begin));
            begin = i + 1;
        }
    std::sort(minutes.begin(), minutes.end());
    // std::unique removes only neighbouring duplicates and therefore needs the sort before it.
    minutes.erase(std::unique(minutes.begin(), minutes.end()), minutes.end());
    return minutes;
}

std::wstring formatTimeShiftList(const std::vector<unsigned int>& minutes)
{
    std::wstring text;
    for (const unsigned int value : minutes)
    {
        if (!text.empty())
            text += L", ";
        text += kiv::numberTo<std::wstring>(value / 60);
        if (const unsigned int rest = value % 60; rest != 0)
        {
            text += L':';
            // Keeps 65 as "1:05", not "1:5".
            if (rest < 10)
                text += L'0';
            text += kiv::numberTo<std::wstring>(rest);
        }
    }
    return text;
}
}

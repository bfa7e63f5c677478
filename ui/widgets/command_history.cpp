/*
 * Turns a history ordered by use into a sorted list for display, and puts a confirmed value at the
 * front of that history. Sorting works on a copy, so the caller's order survives.
 */
#include "ui/widgets/command_history.h"

#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"
#include "ui/widgets/combo_history.h"

#include <algorithm>

namespace mrq
{
std::vector<std::wstring> buildCommandChoices(const std::vector<kiv::PathString>& history, const std::wstring& value)
{
    std::vector<kiv::PathString> sorted = history;
    std::stable_sort(sorted.begin(), sorted.end(), [](const kiv::PathString& lhs, const kiv::PathString& rhs) {
        return kiv::compareNatural(lhs.view(), rhs.view()) < 0;
    });
    std::vector<std::wstring> items;
    for (const kiv::PathString& item : sorted)
        items.push_back(kiv::utfConvert<std::wstring>(item));

    // A value already in the history keeps its sorted place: [b, a] with value b gives a, b, with
    // no line and no second b.
    if (std::find(items.begin(), items.end(), value) == items.end())
    {
        if (!items.empty() && !value.empty())
            items.insert(items.begin(), getHistorySeparationLine());
        items.insert(items.begin(), value);
    }
    return items;
}

void addCommandToHistory(std::vector<kiv::PathString>& history, const kiv::PathString& value, size_t maxLength)
{
    const kiv::PathString trimmed = kiv::trimCopy(value);
    if (trimmed.empty() || kiv::utfConvert<std::wstring>(trimmed) == getHistorySeparationLine())
        return;
    // Erased before the insertion, so that the newest spelling survives and repeating a value in a
    // full history pushes no other entry out.
    std::erase_if(history, [&](const kiv::PathString& item) { return kiv::equalNoCase(item.view(), trimmed.view()); });
    history.insert(history.begin(), trimmed);
    if (history.size() > maxLength)
        history.resize(maxLength);
}
}

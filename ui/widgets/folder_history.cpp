/*
 * Keeps a bounded list of folder phrases and builds the entries shown for a text. addItem and
 * removeItem change the list by exact comparison, while buildFolderHistoryChoices sorts a copy, so
 * displaying the history leaves its order of use alone.
 */
#include "ui/widgets/folder_history.h"

#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"
#include "ui/widgets/combo_history.h"

#include <algorithm>

namespace mrq
{
namespace
{
const PathString& separationLinePhrase()
{
    static const PathString line = kiv::utfConvert<PathString>(getHistorySeparationLine());
    return line;
}

// Drops one separator at most: /x/ becomes /x, /x// becomes /x/, and a lone / becomes empty.
template <class Str>
Str withoutTrailingSeparator(Str text)
{
    if (!text.empty() && (text.back() == '/' || text.back() == '\\'))
        return text.substr(0, text.size() - 1);
    return text;
}
}

HistoryList::HistoryList(const std::vector<PathString>& items, size_t maxSize) :
    maxSize_(maxSize), items_(items.begin(), items.begin() + std::min(items.size(), maxSize))
{
}

// Taken by value, so trimming leaves the caller's string alone and the phrase outlives removeItem
// even if it was copied from this list.
void HistoryList::addItem(PathString folderPathPhrase)
{
    kiv::trim(folderPathPhrase);
    if (folderPathPhrase.empty() || folderPathPhrase == separationLinePhrase())
        return;
    removeItem(folderPathPhrase);
    items_.insert(items_.begin(), folderPathPhrase);
    if (items_.size() > maxSize_)
        items_.resize(maxSize_);
}

void HistoryList::removeItem(const PathString& folderPathPhrase)
{
    std::erase(items_, folderPathPhrase);
}

std::vector<std::wstring> buildFolderHistoryChoices(const std::wstring& text, const std::vector<PathString>& aliases,
                                                    const std::vector<PathString>* history)
{
    const std::string key = kiv::utfConvert<std::string>(withoutTrailingSeparator(kiv::trimCopy(text)));
    std::vector<std::wstring> choices;
    for (const PathString& alias : aliases)
        if (!kiv::equalNoCase(withoutTrailingSeparator(alias).view(), key))
            choices.push_back(kiv::utfConvert<std::wstring>(alias));

    // Null means the box has no history; the aliases and the text are still offered.
    if (history)
    {
        std::vector<PathString> sorted = *history;
        std::stable_sort(sorted.begin(), sorted.end(), [](const PathString& lhs, const PathString& rhs) {
            return kiv::compareNatural(lhs.view(), rhs.view()) < 0;
        });
        if (!choices.empty() && !sorted.empty())
            choices.push_back(getHistorySeparationLine());
        for (const PathString& item : sorted)
            choices.push_back(kiv::utfConvert<std::wstring>(item));
    }
    // The match is exact here, unlike the one for aliases: text /x/ with history [/x] and no
    // aliases gives /x/, /x.
    if (std::find(choices.begin(), choices.end(), text) == choices.end())
        choices.insert(choices.begin(), text);
    return choices;
}
}

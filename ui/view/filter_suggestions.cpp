/*
 * Finds filter items typed as absolute paths and proposes relative ones, or their removal, before
 * the filter is stored. suggestFilterChanges turns the folders into normalized prefixes, rewrites
 * a copy of both filter texts and asks the caller's confirm function if there is something to
 * suggest. FilterTextRewriter walks a text item by item and copies it to a new one from the first
 * change on, while PrefixStarts spares most items the costly upper case. Matching works on the
 * normalized form, but the output is always cut from the text as the user typed it.
 */
#include "ui/view/filter_suggestions.h"

#include "kiv/file_error.h"
#include "kiv/i18n.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"
#include "kiv/utf.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mrq
{
namespace
{
constexpr char normalizedSeparator = '\\';

bool isItemSeparator(char ch) { return ch == '|' || ch == '\n'; }
bool isPathSeparator(char ch) { return ch == '/' || ch == '\\'; }
bool isAsciiLetter(char ch) { return ('A' <= ch && ch <= 'Z') || ('a' <= ch && ch <= 'z'); }

// Only the forms a Windows path takes: "C:", "C:\..." and "C:/...". A Linux name such as "a:notes/" is
// an ordinary relative item.
bool startsWithDriveLetter(std::string_view item)
{
    // The size is tested before each index, so "C:" is accepted without a read of a third
    // character.
    return item.size() >= 2 && isAsciiLetter(item[0]) && item[1] == ':' && (item.size() == 2 || isPathSeparator(item[2]));
}

// The part of the item that follows the base folder: from its n-th separator to its end.
std::string_view cutPrefix(std::string_view item, size_t prefixSeparators)
{
    // Separators are counted, rather than bytes cut, because the upper case of a text can have
    // another length in bytes. The prefix "\SRV\DATA\WORK\" has 4, so
    // "/SRV/data/work/Temp/old.bak" is cut at its fourth and leaves "/Temp/old.bak". The separator
    // found stays, so the result is never empty.
    size_t seen = 0;
    for (size_t pos = 0; pos < item.size(); ++pos)
        if (isPathSeparator(item[pos]) && ++seen == prefixSeparators)
            return item.substr(pos);
    KIV_CHECK_CONTRACT(false); // the item's normal form begins with the prefix, so its separators are there
    return item;
}

// Most items begin with no prefix at all; the first two characters tell, without the upper case of the
// whole item, as long as they are ASCII and final (a combining mark after them would change them).
class PrefixStarts
{
public:
    explicit PrefixStarts(const std::vector<PathString>& prefixes)
    {
        // One bit is set for the first two characters of each prefix. A single prefix without a
        // key turns the shortcut off for all items, because skipping an item that does match would
        // lose a suggestion, while a needless full comparison only costs time.
        for (const PathString& prefix : prefixes)
            if (const std::optional<uint16_t> key = getKey(prefix.view()))
                keys_[*key] = true;
            else
                checkAll_ = true;
    }

    bool mayBegin(std::string_view item) const
    {
        if (checkAll_)
            return true;
        if (const std::optional<uint16_t> key = getKey(item))
            return keys_[*key];
        // A shorter item cannot match: at this point each prefix has a key and therefore at least
        // two bytes.
        return item.size() >= 2; // not ASCII at its start: only the upper case tells
    }

private:
    // Has to agree with normalizeForFilterMatch on ASCII text, or mayBegin would turn away items
    // that match.
    static char normalized(char ch) { return ch == '/' ? normalizedSeparator : ('a' <= ch && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }
    static bool isAscii(char ch) { return static_cast<unsigned char>(ch) < 0x80; }

    static std::optional<uint16_t> getKey(std::string_view text)
    {
        if (text.size() < 2 || !isAscii(text[0]) || !isAscii(text[1]) || (text.size() > 2 && !isAscii(text[2])))
            return std::nullopt;
        // The first character fills the high byte: "/srv" gives '\' (0x5C) and 'S' (0x53), so the
        // key is 0x5C53.
        return static_cast<uint16_t>(static_cast<unsigned char>(normalized(text[0])) << 8 | static_cast<unsigned char>(normalized(text[1])));
    }

    // One bit for each possible 16-bit key, so a key needs no range test.
    std::bitset<65536> keys_;
    bool checkAll_ = false;
};

// Rewrites one text in a single pass. It keeps a view of the text and references to the prefixes
// and suggestions, so all three must outlive it, and run is meant for one call per object since
// the output and copyPos_ are not reset.
class FilterTextRewriter
{
public:
    FilterTextRewriter(std::string_view text, const std::vector<PathString>& prefixes, std::vector<FilterSuggestion>& suggestions) :
        text_(text), prefixes_(prefixes), prefixStarts_(prefixes), suggestions_(suggestions)
    {
    }

    // Empty when nothing changed.
    std::optional<PathString> run()
    {
        size_t itemStart = 0;
        // Runs one step past the last character so that the final item, which has no separator
        // after it, is handled too.
        for (size_t pos = 0; pos <= text_.size(); ++pos)
            if (pos == text_.size() || isItemSeparator(text_[pos]))
            {
                rewriteItem(itemStart, pos);
                itemStart = pos + 1;
            }
        if (!changed_)
            return std::nullopt;
        // Adds what follows the last change; everything before it was copied by copyUpTo.
        output_.append(text_.substr(copyPos_));
        return PathString(output_.data(), output_.size());
    }

private:
    void rewriteItem(size_t untrimmedBegin, size_t untrimmedEnd)
    {
        const std::string_view untrimmed = text_.substr(untrimmedBegin, untrimmedEnd - untrimmedBegin);
        const std::string_view item = kiv::trimCopy(untrimmed);
        if (item.empty())
            return;
        // The trimmed item is a view into text_, so the distance of the pointers is its position
        // there.
        const size_t itemBegin = static_cast<size_t>(item.data() - text_.data());

        if (!prefixes_.empty() && prefixStarts_.mayBegin(item))
        {
            const PathString normalized = normalizeForFilterMatch(PathString(item.data(), item.size()));
            // The first match in sorted order wins. With both "\SRV\" and "\SRV\DATA\" the shorter
            // sorts first, so "/srv/data/x" becomes "/data/x".
            const auto prefix = std::find_if(prefixes_.begin(), prefixes_.end(),
                                             [&](const PathString& p) { return normalized.view().starts_with(p.view()); });
            if (prefix != prefixes_.end())
            {
                const auto separators = static_cast<size_t>(std::count(prefix->view().begin(), prefix->view().end(), normalizedSeparator));
                const std::string_view newItem = cutPrefix(item, separators);
                if (newItem != item)
                {
                    // copyUpTo reads the old copyPos_, so it must run before copyPos_ moves behind
                    // the item. The blanks around the item are kept.
                    copyUpTo(itemBegin);
                    output_.append(newItem);
                    copyPos_ = itemBegin + item.size();
                    suggestions_.push_back({PathString(item.data(), item.size()), PathString(newItem.data(), newItem.size())});
                }
                // An item under a selected folder never reaches the drive letter test, so
                // "C:\Data\x" with the folder "C:\Data" is shortened and not removed.
                return;
            }
        }

        if (startsWithDriveLetter(item))
        {
            // Starts at the untrimmed position, so the blanks around the item vanish with it: "a|
            // D:\x |b" becomes "a|b". As the last item there is no separator after it to drop, and
            // "a|D:\x" becomes "a|".
            copyUpTo(untrimmedBegin);
            copyPos_ = untrimmedEnd == text_.size() ? untrimmedEnd : untrimmedEnd + 1; // the separator after it goes too
            suggestions_.push_back({PathString(item.data(), item.size()), PathString()});
        }
    }

    void copyUpTo(size_t pos)
    {
        // Both kinds of change pass through here, which makes it the one place that marks the text
        // as changed.
        changed_ = true;
        output_.append(text_.substr(copyPos_, pos - copyPos_));
    }

    std::string_view text_;
    const std::vector<PathString>& prefixes_;
    const PrefixStarts prefixStarts_;
    std::vector<FilterSuggestion>& suggestions_;
    // Everything in text_ before this position is already in output_ or was dropped on purpose.
    size_t copyPos_ = 0;
    bool changed_ = false;
    std::string output_;
};
}

PathString normalizeForFilterMatch(const PathString& text)
{
    PathString upper = kiv::getUpperCase(text);
    if (upper.view().find('/') == std::string_view::npos)
        return upper;
    std::string out(upper.view());
    std::replace(out.begin(), out.end(), '/', normalizedSeparator);
    return PathString(out.data(), out.size());
}

std::vector<PathString> getFilterFolderPrefixes(const std::vector<AbstractPath>& folders)
{
    std::vector<PathString> prefixes;
    for (const AbstractPath& folder : folders)
    {
        if (AFS::isNullDevice(folder))
            continue;
        const std::wstring displayPath = AFS::getDisplayPath(folder);
        if (displayPath.empty())
            continue;
        PathString prefix = normalizeForFilterMatch(kiv::utfConvert<PathString>(displayPath));
        // The closing separator makes a prefix end at a whole folder name: "/srv/Data" must not
        // match "/srv/Database/x".
        if (!prefix.view().ends_with(normalizedSeparator))
            prefix.push_back(normalizedSeparator);
        // The root folder's prefix begins every relative item: cutting it would "change" items into themselves.
        if (prefix.view() == std::string_view(&normalizedSeparator, 1))
            continue;
        prefixes.push_back(prefix);
    }
    // std::unique drops only equal neighbors, so the sort has to come first.
    std::sort(prefixes.begin(), prefixes.end(), [](const PathString& a, const PathString& b) { return a.view() < b.view(); });
    prefixes.erase(std::unique(prefixes.begin(), prefixes.end(), [](const PathString& a, const PathString& b) { return a.view() == b.view(); }),
                   prefixes.end());
    return prefixes;
}

void rewriteFilterText(PathString& text, const std::vector<PathString>& sortedPrefixes, std::vector<FilterSuggestion>& suggestions)
{
    // The rewritten text owns its characters, so replacing the text that the rewriter viewed does
    // no harm.
    if (std::optional<PathString> rewritten = FilterTextRewriter(text.view(), sortedPrefixes, suggestions).run())
        text = std::move(*rewritten);
}

std::wstring formatFilterSuggestions(const std::vector<FilterSuggestion>& suggestions)
{
    std::wstring details;
    for (const FilterSuggestion& suggestion : suggestions)
    {
        if (!details.empty())
            details += L'\n';
        const auto oldItem = kiv::utfConvert<std::wstring>(suggestion.oldItem);
        // An empty new item can only mean removal, because a cut item keeps at least its leading
        // separator.
        if (suggestion.newItem.empty())
            details += kiv::translate(L"Remove:") + L' ' + oldItem;
        else
            details += oldItem + L" \u2192 " + kiv::utfConvert<std::wstring>(suggestion.newItem);
    }
    return details;
}

std::wstring getFilterSuggestionQuestion()
{
    return kiv::translate(L"Each filter item must be a path relative to the selected folder pairs. The following changes are suggested:");
}

bool suggestFilterChanges(FilterConfig& filter, const std::vector<AbstractPath>& folders, const ConfirmFilterChanges& confirm)
{
    // Written to the caller's filter before the question, so it stays even when the answer is
    // cancel.
    if (kiv::trimCopy(filter.include.view()).empty())
        filter.include = "*";

    const std::vector<PathString> prefixes = getFilterFolderPrefixes(folders);

    // The rewriting works on a copy, so keep and cancel leave the items as typed.
    FilterConfig rewritten = filter;
    std::vector<FilterSuggestion> suggestions;
    // The include comes first, and its suggestions are therefore listed above those of the
    // exclude.
    rewriteFilterText(rewritten.include, prefixes, suggestions);
    rewriteFilterText(rewritten.exclude, prefixes, suggestions);
    if (suggestions.empty())
        return true;
    switch (confirm(formatFilterSuggestions(suggestions)))
    {
        case FilterChangeAnswer::change:
            filter = std::move(rewritten);
            return true;
        case FilterChangeAnswer::keep:
            return true;
        case FilterChangeAnswer::cancel:
            break;
    }
    return false;
}
}

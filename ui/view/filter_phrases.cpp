/*
 * Turns items of a comparison result into filter phrases, merges a chosen phrase into the include
 * or exclude text, and applies an exclude phrase to the result at once. The choices for one item
 * come from its extension, its name in any folder and its full relative path, taken from one side
 * or from both with repeats dropped. Each choice carries a newLine flag that appendToGlobalFilter
 * takes as a parameter to decide how the phrase joins the text. A trailing '|' in that text is the
 * only memory between calls: it marks a last line that still accepts phrases.
 */
#include "ui/view/filter_phrases.h"

#include "base/algorithm.h"
#include "base/path_filter.h"
#include "kiv/file_path.h"
#include "kiv/string_tools.h"
#include "kiv/unicode_compare.h"

#include <string>

namespace mrq
{
namespace
{
constexpr char SEP = kiv::FILE_NAME_SEPARATOR;

bool isFolder(const FileSystemObject& item) { return dynamic_cast<const FolderPair*>(&item) != nullptr; }

template <SelectSide side>
std::string getAnchoredPhrase(const FileSystemObject& item)
{
    // The view is copied into a string first because a char cannot be added to a string_view.
    std::string phrase = SEP + std::string(item.getRelativePath<side>().view());
    if (isFolder(item))
        phrase += SEP;
    return phrase;
}

std::string getAnchoredPhrase(const FileSystemObject& item, SelectSide side)
{
    return side == SelectSide::left ? getAnchoredPhrase<SelectSide::left>(item) : getAnchoredPhrase<SelectSide::right>(item);
}

PathString toPath(const std::string& text) { return PathString(text.c_str(), text.size()); }

struct ItemPhraseParts
{
    std::string extension; // empty: none
    std::string anyFolderPhrase;
    std::string anchoredPhrase;
};

ItemPhraseParts getPhraseParts(const FileSystemObject& item, SelectSide side)
{
    const PathString relPath = side == SelectSide::left ? item.getRelativePath<SelectSide::left>() : item.getRelativePath<SelectSide::right>();
    const std::string name(kiv::getItemName(relPath).view());
    // The last dot counts: "a.tar.gz" gives "gz" and ".profile" gives "profile". A name that ends
    // in its dot gives an empty extension, which the callers treat like none. Folder names are
    // split in the same way.
    const size_t dot = name.rfind('.');

    ItemPhraseParts parts;
    if (dot != std::string::npos)
        parts.extension = name.substr(dot + 1);
    parts.anyFolderPhrase = std::string("*") + SEP + name + (isFolder(item) ? std::string(1, SEP) : std::string());
    parts.anchoredPhrase = getAnchoredPhrase(item, side);
    return parts;
}

void trimEnd(std::string& text, std::string_view characters)
{
    // When the text holds nothing but the given characters, or is empty, nothing is found and the
    // text becomes empty.
    const size_t keep = text.find_last_not_of(characters);
    text.resize(keep == std::string::npos ? 0 : keep + 1);
}
}

PathString getFilterPhrasesOfSelection(const std::vector<FileSystemObject*>& selectionLeft,
                                       const std::vector<FileSystemObject*>& selectionRight)
{
    std::vector<std::string> phrases;
    const auto add = [&](std::string phrase)
    {
        // Compares with each phrase kept so far, which preserves the order of selection but makes
        // the cost grow with the square of the number of phrases.
        for (const std::string& known : phrases)
            if (kiv::equalNoCase(known, phrase))
                return;
        phrases.push_back(std::move(phrase));
    };
    for (const FileSystemObject* item : selectionLeft)
        add(getAnchoredPhrase<SelectSide::left>(*item));
    for (const FileSystemObject* item : selectionRight)
        add(getAnchoredPhrase<SelectSide::right>(*item));

    std::string text;
    for (const std::string& phrase : phrases)
        text += phrase + '\n';
    // The trim takes off the line feed after the last phrase; an empty selection gives an empty
    // text.
    return toPath(std::string(kiv::trimCopy(std::string_view(text))));
}

std::vector<FilterPhraseChoice> getFilterPhraseChoices(const FileSystemObject& item, SelectSide side)
{
    const ItemPhraseParts parts = getPhraseParts(item, side);
    std::vector<FilterPhraseChoice> choices;
    if (!parts.extension.empty())
        choices.push_back({toPath("*." + parts.extension), false});
    choices.push_back({toPath(parts.anyFolderPhrase), true});
    choices.push_back({toPath(parts.anchoredPhrase), true});
    return choices;
}

std::vector<FilterPhraseChoice> getFilterPhraseChoicesBothSides(const FileSystemObject& item)
{
    const ItemPhraseParts left = getPhraseParts(item, SelectSide::left);
    const ItemPhraseParts right = getPhraseParts(item, SelectSide::right);

    std::vector<FilterPhraseChoice> choices;
    const auto addPair = [&](const std::string& leftPhrase, const std::string& rightPhrase, bool newLine)
    {
        if (!leftPhrase.empty())
            choices.push_back({toPath(leftPhrase), newLine});
        // An empty left phrase does not hide the right one, as the two then differ. For "a.TXT" on
        // the left and "a.txt" on the right just the left spelling is offered.
        if (!rightPhrase.empty() && !kiv::equalNoCase(leftPhrase, rightPhrase))
            choices.push_back({toPath(rightPhrase), newLine});
    };
    // A missing extension must stay an empty string here, or addPair would offer the bare phrase
    // "*.".
    addPair(left.extension.empty() ? std::string() : "*." + left.extension,
            right.extension.empty() ? std::string() : "*." + right.extension, false);
    addPair(left.anyFolderPhrase, right.anyFolderPhrase, true);
    addPair(left.anchoredPhrase, right.anchoredPhrase, true);
    return choices;
}

void appendToGlobalFilter(FilterConfig& filter, const PathString& phrase, bool include, bool newLine)
{
    PathString& target = include ? filter.include : filter.exclude;
    // Tested with an empty exclude, so that the filter's real exclude text has no say in whether
    // the include lets everything through.
    if (include && NameFilter::isNullPhrasePair(filter.include, PathString()))
        target = PathString();

    std::string text(target.view());
    if (newLine)
    {
        // The '|' goes too, which closes a line left open by an earlier same-line phrase.
        trimEnd(text, "| \n");
        if (!text.empty())
            text += '\n';
        text += phrase.view();
    }
    else
    {
        // Here a trailing '|' is kept, since it shows that the last line is open.
        trimEnd(text, " \n");
        const size_t lineStart = text.rfind('\n');
        // This view points into text, so it must not be read once text has grown.
        const std::string_view lastLine = std::string_view(text).substr(lineStart == std::string::npos ? 0 : lineStart + 1);
        if (lastLine.find('|') != std::string_view::npos)
        {
            // A line such as "*.TXT | *.doc" has no '|' at its end and gets one first; "*.TXT |"
            // already has it and takes just the blank and the phrase.
            if (!text.ends_with('|'))
                text += " |";
            text += ' ';
            text += phrase.view();
        }
        else
        {
            if (!text.empty())
                text += '\n';
            text += phrase.view();
            text += " |";
        }
    }
    target = toPath(text);
}

void excludeByFilterPhrase(const FolderComparison& result, const PathString& excludePhrase)
{
    // The include "*" lets everything pass, so the exclude phrase alone decides. The loop
    // dereferences each base pair, so the result must hold no null entries.
    const NameFilter filter(PathString("*"), excludePhrase);
    for (const std::shared_ptr<BaseFolderPair>& base : result)
        applyPathFilterRecursive(*base, filter, FilterStrategy::narrow);
}
}

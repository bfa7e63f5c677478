// Filter phrases for selected items of the comparison result, and how a phrase joins the text of the
// global include or exclude filter. A phrase is anchored at the base folder ("/sub/a.TXT"), a folder's
// ends in '/' so that it matches the folder with everything below it. Pure functions; nothing fails.
//
//   file a.TXT in sub, left grid => "*.TXT" (same line), "*/a.TXT", "/sub/a.TXT" (each on a new line)
//   folder sub                   => "*/sub/", "/sub/"
//   include "*", same line, "*.TXT", then "*.doc"  => "*.TXT |", then "*.TXT | *.doc"
//   exclude "a |", new line, "/b"                  => "a\n/b"
#pragma once

#include "base/file_hierarchy.h"
#include "base/structures.h"

#include <vector>

namespace mrq
{
// "/" + the relative path of each item on its grid's side (left items first), '/' after a folder;
// phrases repeated without regard to case are dropped (the first stays), one per line, no final line feed.
PathString getFilterPhrasesOfSelection(const std::vector<FileSystemObject*>& selectionLeft,
                                       const std::vector<FileSystemObject*>& selectionRight);

// A choice of the filter submenu for a single item.
struct FilterPhraseChoice
{
    PathString phrase;
    bool newLine = true; // false: joined to the filter's last line with " | "

    bool operator==(const FilterPhraseChoice&) const = default;
};

// The item seen from one grid: "*.ext" (when the name has an extension), "*/name", "/relative path".
std::vector<FilterPhraseChoice> getFilterPhraseChoices(const FileSystemObject& item, SelectSide side);
// The item seen from the overview tree: each choice of the left side followed by the right side's
// where that differs without regard to case.
std::vector<FilterPhraseChoice> getFilterPhraseChoicesBothSides(const FileSystemObject& item);

// Adds the phrase to the include (or exclude) text of the filter. An include that lets everything
// through ("*") is emptied first, so that the phrase restricts it. New line: trailing '|', line feeds
// and blanks go, then the phrase on a line of its own. Same line: the phrase joins a last line that
// holds '|' after " | ", else starts a new line and ends with " |".
void appendToGlobalFilter(FilterConfig& filter, const PathString& phrase, bool include, bool newLine);

// After a phrase joined the exclude text: the items of the result it matches are excluded at once,
// without the other filters computed again and without including anything excluded by hand.
void excludeByFilterPhrase(const FolderComparison& result, const PathString& excludePhrase);
}

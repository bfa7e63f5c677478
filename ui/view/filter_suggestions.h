// Filter items are paths relative to the folder pairs' base folders, but users paste absolute paths.
// Before a filter is stored these rules propose to cut an affected base folder off the front of an item
// and to remove items written with a drive letter ("D:\x"), which can never match on this system. The
// question to the user is injected, so that the rules run without a window. Nothing here fails.
//
//   folder /srv/Data/Work, include  readme.txt|/SRV/data/work/Temp/old.bak|D:\Other\x
//     => include readme.txt|/Temp/old.bak|
//        details "/SRV/data/work/Temp/old.bak → /Temp/old.bak" and "Remove: D:\Other\x"
//   folder "/" (every relative item would begin with it) => no prefix, no suggestion
//   a:notes/  => stays: only a letter and ':' followed by the end, '\' or '/' counts as a drive
#pragma once

#include "afs/abstract.h"
#include "base/structures.h"

#include <functional>
#include <string>
#include <vector>

namespace mrq
{
struct FilterSuggestion
{
    PathString oldItem;
    PathString newItem; // empty: the item is to be removed
};

// The key of matching: the upper case (getUpperCase) with every '/' turned into '\'.
PathString normalizeForFilterMatch(const PathString& text);

// The normalised display paths of the folders with a trailing '\', sorted and unique. Null devices,
// empty paths and the bare root are left out.
std::vector<PathString> getFilterFolderPrefixes(const std::vector<AbstractPath>& folders);

// Rewrites one filter text item by item (items end at '|' and line feeds); the suggestions made are
// appended in text order. An unchanged text keeps its buffer.
void rewriteFilterText(PathString& text, const std::vector<PathString>& sortedPrefixes, std::vector<FilterSuggestion>& suggestions);

// One line per suggestion, "old → new" or "Remove: old", joined by line feeds.
std::wstring formatFilterSuggestions(const std::vector<FilterSuggestion>& suggestions);

// The question shown above the details.
std::wstring getFilterSuggestionQuestion();

// The user's answer to the suggestions: take them, keep the items as typed (an item that begins with
// the pair's own folder may be meant as a relative path), or go back to the filter.
enum class FilterChangeAnswer
{
    change,
    keep,
    cancel,
};

// (details) => the user's answer.
using ConfirmFilterChanges = std::function<FilterChangeAnswer(const std::wstring& details)>;

// An empty include becomes "*"; then the suggestions for include and exclude, asked through confirm when
// there are any. True: the filter may be stored (no suggestion, or the user's answer was change or
// keep); the texts are rewritten only after change.
bool suggestFilterChanges(FilterConfig& filter, const std::vector<AbstractPath>& folders, const ConfirmFilterChanges& confirm);
}
